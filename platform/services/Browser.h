#pragma once
// Opens a web address in the desktop's browser through its URL opener, xdg-open. The
// address travels as one argument of a program started directly, never through a shell,
// so no character in it can run a command.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::Browser {

// The program and its arguments that open the address; nullopt, with a log line, for an
// address that is not a plain http:// or https:// one (other schemes could open local files
// or programs).
std::optional<std::vector<std::string>> OpenCommand(std::string_view url);

// Starts the opener and does not wait for it; false, with a log line, when the address is
// refused or the opener could not be started.
bool OpenURL(std::string_view url);

// A run without a window logs the address it would open instead of starting the opener,
// so a scripted run can check which link a tap opened.
void SetLogInsteadOfOpening(bool on);

// Tests take the command instead of starting a program; an empty function goes back to starting it.
void SetLauncherOverride(std::function<bool(const std::vector<std::string>&)> launcher);

}  // namespace tolvan::Browser

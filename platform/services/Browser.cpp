/*
 * Turns a web address into an xdg-open command and starts it as a separate process. OpenURL has
 * OpenCommand check the address first, then takes one of three ways: a log line alone, the
 * launcher override, or Spawn. The log-only switch and the override are process-wide state kept in
 * function-local statics, and the switch wins when both are set.
 */
#include "platform/services/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace tolvan::Browser {
namespace {

std::function<bool(const std::vector<std::string>&)>& Launcher() {
    static std::function<bool(const std::vector<std::string>&)> launcher;
    return launcher;
}

bool& LogOnly() {
    static bool logOnly = false;
    return logOnly;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool Spawn(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno. argv only borrows the
    // strings of command, which outlive the call.
    const int failed = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        Log::Errorf("Could not start {}: {}", command.front(), std::strerror(failed));
        return false;
    }
    // The opener hands the address to the browser and ends; reaping it keeps no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> OpenCommand(std::string_view url) {
    const bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
    const bool hostGiven = web && url.size() > url.find("//") + 2;
    bool plain = true;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) plain = false;
    if (!web || !hostGiven || !plain) {
        // An address with control characters is not echoed, so it cannot break up the log line.
        Log::Errorf("Not opening \"{}\": only http:// and https:// addresses are opened", plain ? url : "(control characters)");
        return std::nullopt;
    }
    return std::vector<std::string>{"xdg-open", std::string(url)};
}

bool OpenURL(std::string_view url) {
    auto command = OpenCommand(url);
    if (!command) return false;
    Log::Infof("Opening {} in the browser", url);
    if (LogOnly()) return true;
    if (Launcher()) return Launcher()(*command);
    return Spawn(*command);
}

void SetLogInsteadOfOpening(bool on) { LogOnly() = on; }

void SetLauncherOverride(std::function<bool(const std::vector<std::string>&)> launcher) { Launcher() = std::move(launcher); }

}  // namespace tolvan::Browser

#pragma once
// The one rule for a player's name wherever it is typed: it travels into room names
// (split at " | " by joiners), chat, rankings and the profile, so it is kept short,
// plain and free of the separator.
#include <string>
#include <string_view>

namespace Vrak::PlayerNames {

inline constexpr size_t kMaxLength = 20;  // in characters

// Trimmed, without control characters, '|' or markup brackets, at most kMaxLength
// characters; empty when nothing usable is left.
std::string Sanitize(std::string_view typed);
// "Driver" followed by a number from 0 to 998.
std::string Generated();

}  // namespace Vrak::PlayerNames

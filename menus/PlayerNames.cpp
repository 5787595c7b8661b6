/*
 * Turns typed bytes into a name by walking them one UTF-8 character at a time, keeping the
 * permitted characters, then trimming and cutting by character count, so a multi-byte character is
 * not split.
 */
#include "menus/PlayerNames.h"

#include <algorithm>
#include <vector>

#include "common/Platform.h"

namespace Vrak::PlayerNames {

std::string Sanitize(std::string_view typed) {
    std::vector<std::string_view> kept;  // one entry per character
    for (size_t i = 0; i < typed.size();) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        // The lead byte gives the length, 0 meaning no valid lead; 0xC3 starts two bytes.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool whole = length > 0 && i + length <= typed.size();
        for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(typed[i + k]) & 0xC0) == 0x80;
        if (!whole) {  // not UTF-8: dropped byte by byte
            ++i;
            continue;
        }
        const bool control = length == 1 && (lead < 0x20 || lead == 0x7F);
        const bool c1Control = length == 2 && lead == 0xC2 && static_cast<unsigned char>(typed[i + 1]) < 0xA0;
        const bool banned = length == 1 && (lead == '|' || lead == '<' || lead == '>');
        if (!control && !c1Control && !banned) kept.push_back(typed.substr(i, length));
        i += length;
    }
    auto blank = [](std::string_view c) { return c == " "; };
    size_t first = 0;
    while (first < kept.size() && blank(kept[first])) ++first;
    // Cuts before trimming the end, as the cut may leave a new trailing blank: with 19 letters, a
    // blank and more letters, the result has 19.
    size_t last = std::min(kept.size(), first + kMaxLength);
    while (last > first && blank(kept[last - 1])) --last;
    std::string name;
    for (size_t k = first; k < last; ++k) name.append(kept[k]);
    return name;
}

std::string Generated() { return "Driver" + std::to_string(Rand::Range(0, 999)); }

}  // namespace Vrak::PlayerNames

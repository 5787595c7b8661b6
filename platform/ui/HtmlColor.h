#pragma once
// Colours written as text, as rich-text tags and scene data carry them.
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/Color.h"

namespace tolvan {

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name of the rich-text tags ("red", "orange"...).
std::optional<Color> ParseHtmlColor(std::string_view text);
std::string ToHtmlRGBA(const Color& c);  // "#RRGGBBAA"

}  // namespace tolvan

/*
 * Converts between colours and their text forms. ParseHtmlColor reads a text starting with '#' as
 * hex digits and looks up anything else by name; ToHtmlRGBA writes the eight-digit hex form. Text
 * that fits neither gives nullopt, not a default colour.
 */
#include "platform/ui/HtmlColor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include <fmt/format.h>

namespace tolvan {

namespace {

// Gives -1 for a character that is no hex digit, which ParseHtmlColor uses to check the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// The names the rich-text colour tag accepts.
constexpr std::array<std::pair<std::string_view, Color>, 22> kNamedColors{{
    {"aqua", Rgb(0, 255, 255)},     {"black", Rgb(0, 0, 0)},        {"blue", Rgb(0, 0, 255)},
    {"brown", Rgb(165, 42, 42)},    {"cyan", Rgb(0, 255, 255)},     {"darkblue", Rgb(0, 0, 160)},
    {"fuchsia", Rgb(255, 0, 255)},  {"green", Rgb(0, 128, 0)},      {"grey", Rgb(128, 128, 128)},
    {"lightblue", Rgb(173, 216, 230)}, {"lime", Rgb(0, 255, 0)},    {"magenta", Rgb(255, 0, 255)},
    {"maroon", Rgb(128, 0, 0)},     {"navy", Rgb(0, 0, 128)},       {"olive", Rgb(128, 128, 0)},
    {"orange", Rgb(255, 165, 0)},   {"purple", Rgb(128, 0, 128)},   {"red", Rgb(255, 0, 0)},
    {"silver", Rgb(192, 192, 192)}, {"teal", Rgb(0, 128, 128)},     {"white", Rgb(255, 255, 255)},
    {"yellow", Rgb(255, 255, 0)},
}};

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        std::string lower(text);
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold in UTF-8 text.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "gray") lower = "grey";
        for (auto& [name, color] : kNamedColors)
            if (name == lower) return color;
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    // Checking all digits first means the -1 of HexDigit can't get into the sums below.
    for (char c : hex)
        if (HexDigit(c) < 0) return std::nullopt;
    // Alpha starts at 1 and stays so for the three- and six-digit forms, which don't reach it.
    float channels[4] = {1, 1, 1, 1};
    if (hex.size() == 3 || hex.size() == 4) {
        // Times 17 doubles the digit: 8 becomes 136, the same as 88 in hex, and F becomes 255.
        for (size_t i = 0; i < hex.size(); ++i) channels[i] = HexDigit(hex[i]) * 17 / 255.0f;
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (size_t i = 0; i < hex.size() / 2; ++i)
            channels[i] = (HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1])) / 255.0f;
    } else {
        return std::nullopt;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string ToHtmlRGBA(const Color& c) {
    Color32 b = ToColor32(c);
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", b.r, b.g, b.b, b.a);
}

}  // namespace tolvan

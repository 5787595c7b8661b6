#pragma once
// Rich-text markup and the glyph model text is measured with. Tags: <b>, <i>, <u>,
// <color=#RRGGBB[AA]|name>, <#RRGGBB>, <size=N>, <link="id">, each closed by its </tag>
// (<#..> by </color>). A tag that is not one of these, or a close with nothing open, is
// plain text. The renderer draws with the same model: every code point advances
// kAdvance x size, and a line is kLineHeight x size high, so what a test hits is what shows.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/Color.h"
#include "platform/ui/UiTypes.h"

namespace tolvan {

namespace GlyphMetrics {
inline constexpr float kAdvance = 0.5f;     // of the font size, per code point
inline constexpr float kLineHeight = 1.2f;  // of the font size
}  // namespace GlyphMetrics

struct TextRun {
    std::string text;
    Color color;
    float size = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int link = -1;  // index into RichText::links
};

struct TextLink {
    std::string id;
    std::string text;
};

struct RichText {
    std::vector<TextRun> runs;
    std::vector<TextLink> links;
    std::string plainText() const;
};

struct TextStyle {
    Color color = Color::white();
    float size = 14;
    bool bold = false;
    bool italic = false;
};

RichText ParseRichText(std::string_view source, const TextStyle& base, bool richText = true);

// Text from a peer set inside markup: "<" and "&" become "&lt;" and "&amp;", which the
// rich-text parser shows (and gives as link ids) as the characters again, so the text can
// open no tag of its own.
std::string EscapeRichText(std::string_view plain);
std::string UnescapeRichText(std::string_view markup);

// A run's piece on one line, in layout units from the bottom-left of the text's area.
struct PlacedRun {
    int run = 0;
    std::string text;
    Rect rect;
    int line = 0;
};

struct TextBlock {
    std::vector<PlacedRun> pieces;
    Vec2 size{0, 0};  // of the lines kept
    int lineCount = 0;
    bool fits = true;  // no line wider than the area (when wrapping) and no line dropped or past the bottom
};

struct TextLayoutOptions {
    Vec2 area{0, 0};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool truncate = true;  // drop the lines that fall below the area
    float lineSpacing = 1;
    float scale = 1;       // multiplies every run's size (best fit)
};

TextBlock LayOutText(const RichText& text, const TextLayoutOptions& options);

}  // namespace tolvan

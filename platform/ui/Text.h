#pragma once
// A label: a string with a size, style, alignment and colour, optionally with rich-text
// markup whose links can be found under a point.
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace tolvan {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// One run as the renderer draws it: its text, screen rect and final colour.
struct TextDrawRun {
    std::string text;
    Rect rect;
    Color color;
    float pixelSize = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int link = -1;
};

class Text : public Graphic {
public:
    std::string text;
    std::string font;  // empty for the default font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;  // shrinks or grows the size, within the two limits, to fill the rect
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // A dark edge round the letters, in pixels (0 for none), so a label stays readable over
    // any picture: the HUD's texts over a white kerb or a bright sky.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 0.85f};

    Text() { color = Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}; }

    RichText Parse() const;
    std::string plainText() const { return Parse().plainText(); }
    std::vector<TextLink> links() const { return Parse().links; }
    int shownFontSize() const;  // fontSize, or the size best fit chose
    TextBlock ComputeLayout() const;  // in own units
    std::vector<TextDrawRun> DrawRuns() const;
    // The index of the link under a screen point, -1 when none.
    int FindLinkAt(Vec2 screenPoint) const;

    float preferredWidth() const;   // the widest line, unwrapped
    float preferredHeight() const;  // the lines at the current width
    void AddLayoutSizes(int axis, LayoutSizes& sizes) const override;

private:
    TextLayoutOptions Options(Vec2 area, float scale) const;
};

}  // namespace tolvan

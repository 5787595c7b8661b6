/*
 * Turns a label's string and style fields into placed runs for drawing, measuring and finding
 * links. Parse makes styled runs, Options carries the box and overflow rules, and LayOutText joins
 * the two at a scale relative to fontSize. Nothing is kept between calls: each query parses and
 * lays out again, so it follows the current fields and rect.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace tolvan {

namespace {
constexpr float kUnbounded = 1e9f;
}

RichText Text::Parse() const {
    TextStyle base;
    base.color = color;
    base.size = static_cast<float>(fontSize);
    base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    return ParseRichText(text, base, supportRichText);
}

TextLayoutOptions Text::Options(Vec2 area, float scale) const {
    TextLayoutOptions o;
    o.area = area;
    o.alignment = alignment;
    o.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    o.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    o.lineSpacing = lineSpacing;
    o.scale = scale;
    return o;
}

int Text::shownFontSize() const {
    // This early return also keeps a zero fontSize out of the division in the search below.
    if (!bestFit || fontSize <= 0) return fontSize;
    RichText rich = Parse();
    Vec2 area = FrameOf(gameObject()).size;
    // The two limits are accepted in either order.
    int lo = std::min(resizeTextMinSize, resizeTextMaxSize), hi = std::max(resizeTextMinSize, resizeTextMaxSize);
    // Every size fits at least as well as any larger one, so the largest that fits is found by bisection.
    TextLayoutOptions o = Options(area, 1);
    o.truncate = true;
    auto fits = [&](int size) {
        // A trial size is a scale over the parsed runs, so markup with its own size grows in step:
        // with fontSize 14, trying 21 gives 1.5.
        o.scale = static_cast<float>(size) / fontSize;
        return LayOutText(rich, o).fits;
    };
    // When even the smallest size does not fit, it is used anyway; from here on, lo is always a
    // size that fits.
    if (!fits(lo)) return lo;
    while (lo < hi) {
        // Rounds up so the range always shrinks: with lo 10 and hi 11, rounding down would try 10
        // again and never end.
        int mid = (lo + hi + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

TextBlock Text::ComputeLayout() const {
    float scale = fontSize > 0 ? static_cast<float>(shownFontSize()) / fontSize : 1;
    return LayOutText(Parse(), Options(FrameOf(gameObject()).size, scale));
}

std::vector<TextDrawRun> Text::DrawRuns() const {
    RichText rich = Parse();
    float scale = fontSize > 0 ? static_cast<float>(shownFontSize()) / fontSize : 1;
    RectFrame frame = FrameOf(gameObject());
    TextBlock block = LayOutText(rich, Options(frame.size, scale));
    float alpha = inheritedAlpha();
    std::vector<TextDrawRun> out;
    out.reserve(block.pieces.size());
    for (const PlacedRun& piece : block.pieces) {
        const TextRun& run = rich.runs[piece.run];
        TextDrawRun d;
        d.text = piece.text;
        // A negative scale can swap the corners, so the rect is rebuilt from their minimum and
        // maximum.
        Vec2 a = frame.ToScreen(piece.rect.position()), b = frame.ToScreen(piece.rect.position() + piece.rect.size());
        d.rect = RectFromMinMax(glm::min(a, b), glm::max(a, b));
        d.color = run.color * tint();
        d.color.a *= alpha;
        d.pixelSize = run.size * scale * std::fabs(frame.scale.y);
        d.bold = run.bold;
        d.italic = run.italic;
        d.underline = run.underline;
        d.link = run.link;
        out.push_back(std::move(d));
    }
    return out;
}

int Text::FindLinkAt(Vec2 screenPoint) const {
    for (const TextDrawRun& run : DrawRuns())
        if (run.link >= 0 && run.rect.Contains(screenPoint)) return run.link;
    return -1;
}

float Text::preferredWidth() const {
    // Measured at scale 1, so the answer depends on fontSize, not on the size best fit picks for
    // the current rect.
    TextLayoutOptions o = Options({kUnbounded, kUnbounded}, 1);
    o.wrap = false;
    o.truncate = false;
    o.alignment = TextAnchor::UpperLeft;
    return LayOutText(Parse(), o).size.x;
}

float Text::preferredHeight() const {
    TextLayoutOptions o = Options({FrameOf(gameObject()).size.x, kUnbounded}, 1);
    o.truncate = false;
    o.alignment = TextAnchor::UpperLeft;
    return LayOutText(Parse(), o).size.y;
}

void Text::AddLayoutSizes(int axis, LayoutSizes& sizes) const {
    sizes.preferred = std::max(sizes.preferred, axis == 0 ? preferredWidth() : preferredHeight());
}

}  // namespace tolvan

#pragma once
// Small records the widgets share: alignment anchors, padding, rectangle helpers.
// Screen space is in pixels with the origin at the bottom-left corner and y pointing up.
#include <algorithm>

#include "platform/core/math.h"
#include "platform/render/Rect.h"
#include "platform/render/TextAnchor.h"

namespace tolvan {

inline Rect RectFromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

// The overlap of two rects; an empty rect (zero size) when they do not overlap.
inline Rect Intersection(const Rect& a, const Rect& b) {
    Vec2 lo{std::max(a.xMin(), b.xMin()), std::max(a.yMin(), b.yMin())};
    Vec2 hi{std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax())};
    return RectFromMinMax(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
}

// Where inside a box the anchor puts its content: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline Vec2 AnchorFactors(TextAnchor a) {
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

}  // namespace tolvan

#pragma once
// The scene builders' one way to put a widget on a canvas: anchored at one point of its
// parent, which is also its own pivot, offset from there and of a fixed size.
#include <string>

#include "platform/ui/RectTransform.h"

namespace tolvan::scenes {

// The points of a parent's rectangle that widgets are anchored at.
inline const Vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kLeft{0, 0.5f}, kCentre{0.5f, 0.5f},
    kRight{1, 0.5f}, kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};

inline RectTransform& Place(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = offset;
    rt.sizeDelta = size;
    return rt;
}

}  // namespace tolvan::scenes

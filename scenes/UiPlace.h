#pragma once
// The scene builders' one way to put a widget on a canvas: anchored at one point of its
// parent, which is also its own pivot, offset from there and of a fixed size.
#include <string>

#include "platform/ui/RectTransform.h"

namespace tolvan::scenes {

inline RectTransform& Place(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = offset;
    rt.sizeDelta = size;
    return rt;
}

}  // namespace tolvan::scenes

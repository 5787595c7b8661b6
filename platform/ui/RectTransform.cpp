/*
 * Turns anchors, pivots, offsets and scales into screen frames, and sets those fields from insets
 * and sizes. FrameOf climbs to a root canvas, or past the topmost object to the screen, and builds
 * each frame from its parent's on the way back, so changed fields count at the next call.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace tolvan {

Rect RectFrame::screenRect() const {
    Vec2 a = origin, b = origin + size * scale;  // a negative scale mirrors, the rect stays upright
    return RectFromMinMax(glm::min(a, b), glm::max(a, b));
}

Vec2 RectFrame::ToLocal(Vec2 screen) const {
    // A zero scale is replaced by 1 to avoid dividing by zero.
    Vec2 s{scale.x != 0 ? scale.x : 1, scale.y != 0 ? scale.y : 1};
    return (screen - origin) / s;
}

RectFrame FrameOf(const SceneObject& object) {
    if (Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        float k = canvas->scaleFactor();
        // Children work in canvas units: 1000 pixels at a factor of 2 are 500 units.
        return {canvas->screenSize() / k, {0, 0}, {k, k}};
    }
    RectFrame parent = object.parent() ? FrameOf(*object.parent())
                                       : RectFrame{EventSystem::Of(object.world()).screenSize(), {0, 0}, {1, 1}};
    const RectTransform* rt = object.GetComponent<RectTransform>();
    // Without a RectTransform the object passes on its parent's frame, and its own scale is
    // ignored.
    if (!rt) return parent;

    Vec2 anchorLo = rt->anchorMin * parent.size, anchorHi = rt->anchorMax * parent.size;
    // sizeDelta adds to the span between the anchors: in a parent of 400 with anchors 0.25 and
    // 0.75, -20 gives 180.
    Vec2 size = anchorHi - anchorLo + rt->sizeDelta;
    Vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * rt->pivot + rt->anchoredPosition;
    Vec3 s3 = object.transform().localScale();
    Vec2 scale{s3.x, s3.y};
    // The object's own units scale about its pivot.
    Vec2 cornerInParent = pivotAt - scale * (rt->pivot * size);
    return {size, parent.ToScreen(cornerInParent), parent.scale * scale};
}

RectTransform& RectTransform::Create(SceneObject& parent, std::string name) {
    return parent.CreateChild(std::move(name)).AddComponent<RectTransform>();
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::parentSize() const {
    const SceneObject* parent = gameObject().parent();
    return parent ? FrameOf(*parent).size : EventSystem::Of(gameObject().world()).screenSize();
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void RectTransform::Stretch(const RectOffset& inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsets({inset.left, inset.bottom}, {-inset.right, -inset.top});
}

// Offsets run from the lower anchor to the lower corner and from the upper anchor to the upper
// corner. With 10 and -10 and a pivot of 0.5, sizeDelta is -20 and anchoredPosition 0.
void RectTransform::SetOffsets(Vec2 min, Vec2 max) {
    sizeDelta = max - min;
    anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // Solves the size sum in FrameOf for sizeDelta: 300 in a stretched parent of 400 needs -100.
    sizeDelta[axis] = size - parentSize()[axis] * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    int axis = edge == RectEdge::Left || edge == RectEdge::Right ? 0 : 1;
    bool farEdge = edge == RectEdge::Right || edge == RectEdge::Top;
    anchorMin[axis] = anchorMax[axis] = farEdge ? 1.0f : 0.0f;
    sizeDelta[axis] = size;
    // The position is that of the pivot, measured from the edge. On the right with inset 10, size
    // 100 and pivot 0.5 it is -60, which leaves the far side 10 inside the parent.
    anchoredPosition[axis] = farEdge ? -inset - size * (1 - pivot[axis]) : inset + size * pivot[axis];
}

}  // namespace tolvan

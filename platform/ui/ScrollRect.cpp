#include "platform/ui/ScrollRect.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace tolvan {

namespace {

// Screen pixels per unit of the content's anchored position.
Vec2 PixelScale(const RectTransform& content) {
    const SceneObject* parent = content.gameObject().parent();
    Vec2 s = parent ? FrameOf(*parent).scale : Vec2{1, 1};
    return {s.x != 0 ? s.x : 1, s.y != 0 ? s.y : 1};
}

// Rows added or resized since the last frame was drawn count at once: a position read or set
// on the old size would put the content off its view.
void FreshLayout(RectTransform& content) {
    if (content.gameObject().activeInHierarchy()) UiLayout::Rebuild(content.gameObject());
}

}  // namespace

Rect ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.get()) return v->ScreenRect();
    return FrameOf(gameObject()).screenRect();
}

Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    if (!c) return {0, 0};
    FreshLayout(*c);
    Rect view = ViewRect(), box = c->ScreenRect();
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float hidden = box.size()[a] - view.size()[a];
        float viewMin = view.position()[a], boxMin = box.position()[a];
        out[a] = hidden <= 0 ? (viewMin > boxMin ? 1.0f : 0.0f) : (viewMin - boxMin) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    FreshLayout(*c);
    Rect view = ViewRect(), box = c->ScreenRect();
    Vec2 move{0, 0};
    for (int a = 0; a < 2; ++a) {
        float hidden = box.size()[a] - view.size()[a];
        // Content that fits its view has nowhere to scroll: it stays at its start, top or left.
        float p = hidden <= 0 ? (a == 1 ? 1.0f : 0.0f) : position[a];
        move[a] = view.position()[a] - p * hidden - box.position()[a];
    }
    MoveContent(move);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }

void ScrollRect::MoveContent(Vec2 screenDelta) {
    RectTransform* c = content.get();
    if (!c) return;
    c->anchoredPosition += screenDelta / PixelScale(*c);
}

Vec2 ScrollRect::ClampOffset() const {
    RectTransform* c = content.get();
    if (!c || movementType == MovementType::Unrestricted) return {0, 0};
    Rect view = ViewRect(), box = c->ScreenRect();
    Vec2 offset{0, 0};
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        float lo = box.position()[a], hi = lo + box.size()[a];
        float viewLo = view.position()[a], viewHi = viewLo + view.size()[a];
        // Content smaller than the view is held against the side its pivot names.
        float excess = (viewHi - viewLo) - (hi - lo);
        if (excess > 0) {
            lo -= excess * c->pivot[a];
            hi += excess * (1 - c->pivot[a]);
        }
        if (lo > viewLo) offset[a] = viewLo - lo;
        else if (hi < viewHi) offset[a] = viewHi - hi;
    }
    return offset;
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* c = content.get();
    if (!c) return;
    // From the press, not from where the drag threshold was crossed, so the content stays under the finger.
    dragStartContent_ = c->anchoredPosition;
    dragStartPointer_ = data.pressPosition;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 moved = (data.position - dragStartPointer_) / PixelScale(*c);
    Vec2 next = dragStartContent_ + moved;
    if (!horizontal) next.x = c->anchoredPosition.x;
    if (!vertical) next.y = c->anchoredPosition.y;
    c->anchoredPosition = next;
    MoveContent(ClampOffset());
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnScroll(PointerEventData& data) {
    RectTransform* c = content.get();
    if (!c) return;
    // The wheel turned up shows what lies above: the content moves down.
    Vec2 step{horizontal ? data.scrollDelta.x : 0, vertical ? -data.scrollDelta.y : 0};
    c->anchoredPosition += step * scrollSensitivity;
    MoveContent(ClampOffset());
    onValueChanged.Invoke(normalizedPosition());
}

}  // namespace tolvan

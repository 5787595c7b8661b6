#pragma once
// A scroll view: drags and the wheel move the content inside the viewport, kept in
// bounds when clamped. Positions are normalised: vertical 1 at the top, 0 at the bottom.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiTypes.h"

namespace tolvan {

class RectTransform;

enum class MovementType { Unrestricted, Clamped };

class ScrollRect : public Component, public DragHandler, public ScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this object's rect unless set
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float scrollSensitivity = 20;  // canvas units per wheel step
    UiEvent<Vec2> onValueChanged;

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

private:
    Rect ViewRect() const;
    void MoveContent(Vec2 screenDelta);
    Vec2 ClampOffset() const;  // screen pixels that bring the content back in bounds

    Vec2 dragStartContent_{0, 0};
    Vec2 dragStartPointer_{0, 0};
};

}  // namespace tolvan

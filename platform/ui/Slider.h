#pragma once
// A value between minValue and maxValue, set by pressing or dragging along the slider.
// It moves its fill and handle by their anchors, so a renderer just draws their rects.
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tolvan {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    void Awake() override;
    void LateUpdate() override;  // keeps fill and handle on the value after range edits

    float value() const { return value_; }
    void SetValue(float value);  // clamped (and rounded for whole numbers); raises onValueChanged when it changes
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    void SetRange(float min, float max);  // keeps the value inside, raising onValueChanged if it moves

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void Set(float value, bool notify);
    void FollowPointer(Vec2 screenPoint);
    void UpdateVisuals();
    int axis() const;
    bool reversed() const;

    float value_ = 0;
};

}  // namespace tolvan

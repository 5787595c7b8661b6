#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace tolvan {

void Slider::Awake() {
    Selectable::Awake();
    Set(value_, false);
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetRange(float min, float max) {
    minValue = min;
    maxValue = max;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (Approximately(minValue, maxValue)) return 0;
    return InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float t) { SetValue(LerpUnclamped(minValue, maxValue, Clamp01(t))); }

void Slider::Set(float value, bool notify) {
    float v = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    int a = axis();
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin[a] = reversed() ? 1 - t : 0;
        fill->anchorMax[a] = reversed() ? 1 : t;
    }
    if (RectTransform* handle = handleRect.get()) handle->anchorMin[a] = handle->anchorMax[a] = reversed() ? 1 - t : t;
}

void Slider::FollowPointer(Vec2 screenPoint) {
    // The handle and fill move inside their parent's rect; without them, inside the slider's.
    const SceneObject* area = &gameObject();
    if (RectTransform* handle = handleRect.get(); handle && handle->gameObject().parent())
        area = handle->gameObject().parent();
    else if (RectTransform* fill = fillRect.get(); fill && fill->gameObject().parent())
        area = fill->gameObject().parent();
    Rect r = FrameOf(*area).screenRect();
    int a = axis();
    float length = a == 0 ? r.width : r.height;
    if (length <= 0) return;
    float t = Clamp01((screenPoint[a] - (a == 0 ? r.x : r.y)) / length);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) FollowPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) FollowPointer(data.position);
}

}  // namespace tolvan

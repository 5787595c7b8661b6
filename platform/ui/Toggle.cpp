/*
 * A switch whose state changes all pass through Set, whether they come from a click, from code or
 * from its group. Set asks the group for leave, stores the state, updates the check mark, lets the
 * group turn the others off, and only then tells listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace tolvan {

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(*this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->Unregister(*this);
    group_ = group;
    if (group) {
        group->Register(*this);
        // A toggle that is already on when it joins wins over those on in the group.
        if (isOn_) group->TurnedOn(*this);
    }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group_.get();
    bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    if (!on && grouped && !g->MayTurnOff(*this)) return;  // the group keeps one on
    // Must be stored before TurnedOn: the others may turn off only once MayTurnOff sees this one
    // on.
    isOn_ = on;
    ShowGraphic();
    if (on && grouped) g->TurnedOn(*this);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* check = graphic.get()) check->SetTint(Color{1, 1, 1, isOn_ ? 1.0f : 0.0f});
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace tolvan

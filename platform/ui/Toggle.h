#pragma once
// An on/off switch; a click flips it. In a group, turning one on turns the others off.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tolvan {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
public:
    Ref<Graphic> graphic;  // the check mark: fully shown when on, hidden when off
    UiEvent<bool> onValueChanged;

    void Awake() override;
    void OnDestroy() override;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);               // raises onValueChanged when it changes
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace tolvan

#pragma once
// At most one of its toggles is on; unless allowSwitchOff, the one that is on stays on
// until another is chosen.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;  // those that are on
    void SetAllTogglesOff();                     // only when allowSwitchOff
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void TurnedOn(Toggle& toggle);  // turns the others off
    bool MayTurnOff(const Toggle& toggle) const;

    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace tolvan

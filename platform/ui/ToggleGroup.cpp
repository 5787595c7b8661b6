/*
 * Keeps a list of member toggles and enforces the one-on rule together with Toggle::Set. Set asks
 * MayTurnOff before a toggle goes off and calls TurnedOn after one goes on, which in turn sends
 * the others back through Set.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace tolvan {

void ToggleGroup::Register(Toggle& toggle) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& t) { return t.get() == &toggle; }))
        toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Entries whose toggle no longer exists are swept out on the same pass.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

bool ToggleGroup::MayTurnOff(const Toggle& toggle) const {
    if (allowSwitchOff) return true;
    // Going off is allowed only while another member is on, as happens in the middle of a switch.
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [&](const Ref<Toggle>& t) { return t && t.get() != &toggle && t->isOn(); });
}

void ToggleGroup::TurnedOn(Toggle& toggle) {
    auto others = toggles_;  // turning one off may run listeners that change the group
    for (auto& t : others)
        if (t && t.get() != &toggle && t->isOn()) t->SetIsOn(false);
}

void ToggleGroup::SetAllTogglesOff() {
    bool allowed = allowSwitchOff;
    // Raised for the loop so that MayTurnOff lets the last one go too, then put back.
    allowSwitchOff = true;
    auto all = toggles_;
    for (auto& t : all)
        if (t) t->SetIsOn(false);
    allowSwitchOff = allowed;
}

}  // namespace tolvan

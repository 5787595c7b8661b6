#pragma once
// One row of an open dropdown's list; clicking it picks its option.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace tolvan {

class Dropdown;

// It takes the press too, so the press and the click land on the same object.
class DropdownItem : public Component, public PointerDownHandler, public PointerClickHandler {
public:
    Ref<Dropdown> dropdown;
    int index = 0;

    void OnPointerDown(PointerEventData&) override {}
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace tolvan

#pragma once
// Raises onClick when pressed and released over it while interactable.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tolvan {

class Button : public Selectable, public PointerClickHandler {
public:
    UiEvent<> onClick;

    // What a click does, for code that presses the button itself; ignored when not interactable.
    void Press();
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace tolvan

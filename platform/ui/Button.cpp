/*
 * Runs onClick, from pointer or code, only while the button is interactable.
 */
#include "platform/ui/Button.h"

namespace tolvan {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace tolvan

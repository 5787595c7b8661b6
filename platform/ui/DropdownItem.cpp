/*
 * Passes a row's click to its dropdown with the row's index.
 */
#include "platform/ui/DropdownItem.h"

#include "platform/ui/Dropdown.h"

namespace tolvan {

void DropdownItem::OnPointerClick(PointerEventData&) {
    if (Dropdown* d = dropdown.get()) d->Pick(index);
}

}  // namespace tolvan

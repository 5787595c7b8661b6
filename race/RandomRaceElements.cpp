/*
 * Switches on the element at the given index; an index out of range logs a warning, and an empty
 * slot is skipped.
 */
#include "race/RandomRaceElements.h"

namespace Vrak {

void RandomRaceElements::StartRandomElements(int index) {
    if (index < 0 || index >= static_cast<int>(Elements.size())) {
        Log::Warningf("RandomRaceElements: no element {} among {}", index, Elements.size());
        return;
    }
    if (Elements[index]) Elements[index]->SetActive(true);
}

}  // namespace Vrak

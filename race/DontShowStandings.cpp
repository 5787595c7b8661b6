/*
 * Hides Standings once, in Start, and only when a RaceManager on this object reports Drift.
 */
#include "race/DontShowStandings.h"

#include "race/RaceManager.h"

namespace Vrak {

void DontShowStandings::Start() {
    racemanager = GetComponent<RaceManager>();
    if (racemanager && racemanager->_raceType == RaceType::Drift && Standings) Standings->SetActive(false);
}

}  // namespace Vrak

#pragma once
// Hides the standings panel in a drift race, where places do not count.
#include "common/Platform.h"

namespace Vrak {

class RaceManager;

class DontShowStandings : public Component {
public:
    Ref<RaceManager> racemanager;
    Ref<SceneObject> Standings;

    void Start() override;
};

}  // namespace Vrak

#pragma once
// Turns the HUD's direction arrow toward the player's next path node while the race runs;
// on only with the "ArrowHelper" option.
#include "common/Platform.h"

namespace Vrak {

class Statistics;

class WaypointArrow : public Component {
public:
    Ref<Statistics> _stats;
    Ref<SceneObject> waypointArrow;  // the HUD's arrow object
    bool show = false;

    void Start() override;
    void Update() override;
};

}  // namespace Vrak

#pragma once
// Swaps the scene's stored lighting scenario in at run time, one per weather state.
#include "platform/engine/Component.h"

namespace tolvan {
class LevelLightmapData;
}

class LightingScenarioSwitcher : public tolvan::Component {
public:
    tolvan::Ref<tolvan::LevelLightmapData> LocalLevelLightmapData;
    int LightingScenarioSelector = 0;
    int lightingScenariosCount = 0;

    // Receives the weather state: scenario i belongs to state i.
    void StartLighting(int hour);
};

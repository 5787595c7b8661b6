#pragma once
// The scene's lighting scenarios: stored sets of light settings swapped in at run time.
// Nothing is baked: a scenario is the ambient colour, the fog and the colour, intensity
// and on/off state of named lights.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Color.h"

namespace tolvan {

struct LightingScenario {
    struct LightSetting {
        std::string name;  // the object holding the light
        Color color = Color::white();
        float intensity = 1;
        bool on = true;
    };
    std::string name;
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    bool fog = true;
    Color fogColor{0.6f, 0.7f, 0.8f, 1};
    float fogStart = 150, fogEnd = 900;
    std::vector<LightSetting> lights;
};

class LevelLightmapData : public Component {
public:
    std::vector<LightingScenario> lightingScenarios;

    // Puts scenario `index` in force; false, changing nothing, when there is no such scenario.
    bool LoadLightingScenario(int index);
};

}  // namespace tolvan

#pragma once
// The scene's weather and time of day, chosen once as the scene wakes, and the scene set
// up for it: sun, sky, ambient light, reflections, water, the colour filter, night-only
// objects and the lighting scenario.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"

namespace tolvan {
class Light;
class Material;
class Cubemap;
class Texture;
class Image;
}  // namespace tolvan
class LightingScenarioSwitcher;

class RandomWeather : public tolvan::Component {
public:
    static constexpr int kStates = 4;  // 0 day, 1 dusk or dawn, 2 night, 3 rain
    // A developer's fixed state: every weather wakes with TestMode set and this State.
    static std::optional<int> developerState;

    bool TestMode = false;
    int State = 0;  // 0 day, 1 dusk or dawn, 2 night, 3 rain
    tolvan::Ref<tolvan::SceneObject> sun;
    tolvan::Ref<tolvan::Light> sunLight;
    std::vector<tolvan::Color> colors;
    std::vector<tolvan::Vec3> rotation;
    std::vector<std::shared_ptr<tolvan::Material>> skyboxMat;
    std::vector<std::shared_ptr<tolvan::Cubemap>> cubeMap;
    std::vector<tolvan::Color> EnvironmentColors;
    std::vector<float> SunIntensity{1.2f, 1.4f, 1.1f, 1.2f};
    tolvan::Ref<tolvan::Image> FilterImage;
    std::vector<tolvan::Sprite> FilterSprites;
    tolvan::Ref<tolvan::SceneObject> NightObjects;
    tolvan::Ref<tolvan::SceneObject> LightBeams;
    std::vector<tolvan::Ref<tolvan::SceneObject>> ExtraNightObjects;
    std::vector<std::shared_ptr<tolvan::Material>> RefMat;
    tolvan::Ref<tolvan::SceneObject> WaterObj;
    std::shared_ptr<tolvan::Material> WaterMaterial;
    std::vector<std::string> WaterShaders;  // [0] quality level 1, [1] level 2
    std::vector<std::shared_ptr<tolvan::Texture>> WaterTextures;  // main, second layer, normal map
    std::vector<std::shared_ptr<tolvan::Cubemap>> SkyCubemap;
    tolvan::Ref<LightingScenarioSwitcher> switcher;

    // Chosen here rather than at the first frame: every component of a scene wakes before
    // any starts, so whatever reads the state in its Start sees the choice.
    void Awake() override;

    void StartWetaher(int _index);
    // Scene authoring: the stored state previewed, with the road and building set-ups.
    void SetUpInScene();
    void StartWetaherEDITOR(int _index);

    // The state for the clock's hour online: rain by day when the draw (0, 1 or 2) is 0.
    static int StateForHour(int hour, int draw);
    // The ambient tint of the current state (white when the scene gives none).
    tolvan::Color EnvironmentColor() const;

private:
    int ChooseState();
    void ApplyLook(int index);  // steps shared with the authoring preview
    void CheckArrays() const;
};

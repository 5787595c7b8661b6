#pragma once
// Road materials for the quality level, wet and mirroring in rain (and at night with
// reflections on).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Color.h"

namespace tolvan {
class Material;
class Texture;
}  // namespace tolvan
class RandomWeather;

class ImproveShader : public tolvan::Component {
public:
    tolvan::Ref<RandomWeather> weather;
    std::vector<std::shared_ptr<tolvan::Material>> RoadMaterial;
    std::string PCShader;     // quality level 2
    std::string superShader;  // level 1
    std::string stockShader;  // level 0
    std::vector<std::shared_ptr<tolvan::Texture>> RoadTexture;        // one per road material
    std::vector<std::shared_ptr<tolvan::Texture>> ReflectionTexture;  // one per road material
    std::shared_ptr<tolvan::Texture> TarmacTexture;
    std::shared_ptr<tolvan::Texture> TarmacTextureNormal;
    std::vector<std::shared_ptr<tolvan::Texture>> AlwaysWet;  // reflection masks in dry weather
    float SpecularValue = 0.3f;
    float SpecularValueRain = 0.8f;
    tolvan::Color specularColor = tolvan::Color::white();

    void Start() override;
    void SetUpRoads();

private:
    tolvan::Routine RefreshReflection();
};

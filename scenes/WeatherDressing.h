#pragma once
// Dresses a driving scene for its weather from assets/Weather/<scene>.json: the per-state
// sun, skies, cubemaps and filters, the lighting scenarios, night lamps and signs, the
// building and road materials, the rain curtain and a roofed place with its echo.
#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace tolvan {
class World;
class Scene;
class SceneObject;
class Light;
}  // namespace tolvan
class RandomWeather;

namespace tolvan::scenes {

// What the scene's builder knows of its own layout.
struct WeatherSite {
    RandomWeather* weather = nullptr;
    SceneObject* sun = nullptr;
    Light* sunLight = nullptr;
    SceneObject* camera = nullptr;   // the listener: the roofed place's echo sits on it
    std::vector<Pose> lampPoints;    // night lamps: a lamp's forward faces the road it lights
    std::vector<Pose> signPoints;    // lit signs, shown at night
    std::vector<Vec3> steamPoints;   // steam vents tinted by the weather
    Pose roofed;                     // the roofed place: its middle on the road, forward along it
    Vec3 roofedSize{20, 7, 40};      // across, height, along
    bool tunnel = false;             // walls on both sides, else a roof on pillars
    std::optional<Pose> wetSquare;   // the square with the wet/dry switch
    float wetSquareSize = 40;
    std::vector<SceneObject*> roads;      // take road materials of the weather's
    std::vector<SceneObject*> buildings;  // take the building materials, by turns
};

void DressWeather(World& world, Scene& scene, const WeatherSite& site);

}  // namespace tolvan::scenes

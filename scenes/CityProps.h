#pragma once
// The city's moving props and camera toys: the raised train, the lifting bridge, the moving
// platform, the garage door opened with E, the food truck parked at one of four places, the
// fountain whose heavy collider is on only near the camera, the trailer cameras (T, C, Z)
// and the orbit view's drag area. Their places come from the city's "props".
#include <nlohmann/json.hpp>

namespace tolvan {
class World;
class Scene;
class SceneObject;
class VehicleCamera;
}  // namespace tolvan

namespace tolvan::scenes {

struct CityPropsSite {
    SceneObject& canvas;      // the HUD canvas: the door's cursor
    SceneObject& mainCamera;  // hidden with the HUD while the trailer cameras run
};

void PlaceCityProps(World& world, Scene& scene, const nlohmann::json& props, const CityPropsSite& site);

// A screen-wide area behind the HUD's controls whose drags swing the orbit view; made first
// in the canvas so every control lies over it.
void AddOrbitDragArea(SceneObject& canvas, VehicleCamera& camera);

}  // namespace tolvan::scenes

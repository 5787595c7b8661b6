#pragma once
// The free-roam city, built from its description under assets/FreeRoam: a grid of streets
// between blocks of buildings, open squares with ramps, a ring road round it all, street
// lights, the spawn points, the minimap, the markers and the session manager.
#include <string>

#include <nlohmann/json.hpp>

namespace tolvan {
class World;
class Scene;
}  // namespace tolvan

namespace tolvan::scenes {

inline const std::string kFreeRoamScene = "FreeRoaming";
// The loop the autopilot drives in the city: an object of that name holding a WaypointCircuit.
inline const std::string kFreeRoamLoop = "Autopilot Loop";

// Registers the city's scene; false when its description cannot be read.
bool RegisterFreeRoamScene();
void BuildFreeRoamScene(World& world, Scene& scene, const nlohmann::json& city);

}  // namespace tolvan::scenes

#pragma once
// Builds a drivable car from its definition (the JSON records under assets/PlayerVehicles):
// body, four wheels with their models, the controller's tuning, sounds, exhaust flames,
// camera points, and the visual parts as named children of "Body" so the garage can show
// and hide each of them. Values a definition leaves out keep the controller's defaults.
#include <nlohmann/json.hpp>

namespace tolvan {

class SceneObject;

// False, with a log line naming the car, when the definition is not a usable record.
bool BuildVehicle(SceneObject& root, const nlohmann::json& definition);

}  // namespace tolvan

#pragma once
// Builds a drivable car from its definition (the JSON records under assets/PlayerVehicles):
// body, four wheels with their models, the controller's tuning, sounds, exhaust flames,
// camera points, and the visual parts as named children of "Body" so the garage can show
// and hide each of them. Values a definition leaves out keep the controller's defaults;
// a value it gives must have its type and a sane range, or the car is not built.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tolvan {

class SceneObject;

// Empty when every field of the definition is usable; else one line naming `source` (the
// file) and the first bad field, e.g. `Car file X.json: "wheels.radius" is 0 (must be above 0 ...)`.
std::string CheckVehicleDefinition(const nlohmann::json& definition, std::string_view source);

// False, with a log line naming the car and the field, when the definition is not a usable record.
bool BuildVehicle(SceneObject& root, const nlohmann::json& definition);

}  // namespace tolvan

#pragma once
// Fits a player car with its extras from its definition: damage with its scratch pictures,
// smoke and sound, nitrous flames, the horn, lamps and head lights, brake calipers and the
// driving aid. The car's definition may set "extras.life" (its starting life) and
// "extras.calipers" ("pivot" for BrakeCaliper, "camber" for BrakeCaliper2).
#include <nlohmann/json.hpp>

namespace tolvan {
class SceneObject;
}

namespace Vrak {
// Call after the controller and the garage's loaders are on the car.
void AddCarExtras(tolvan::SceneObject& car, const nlohmann::json& definition);
}  // namespace Vrak

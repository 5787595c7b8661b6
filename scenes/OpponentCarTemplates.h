#pragma once
// The opponents' kit cars: every description under assets/OpponentCars becomes a template
// "OpponentCars/<file name>" that builds a drivable Car_Controller car with its driver,
// race bookkeeping and damage. Designers tune the cars in the files.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tolvan {
class SceneObject;
}

namespace tolvan::scenes {

// Registers one template per file, in name order; returns their resource paths.
std::vector<std::string> RegisterOpponentCarTemplates();
// Builds a kit car from its description on an empty root (what a template does).
void BuildKitCar(SceneObject& root, const nlohmann::json& car);

}  // namespace tolvan::scenes

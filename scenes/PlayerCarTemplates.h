#pragma once
// The player's cars: one template "PlayerVehicles/<name>" per definition under
// assets/PlayerVehicles, each built by the vehicle builder.
#include <string>
#include <vector>

namespace tolvan::scenes {

// Registers every car found; returns their names in name order ("DefaultCar" among them).
std::vector<std::string> RegisterPlayerCarTemplates();

}  // namespace tolvan::scenes

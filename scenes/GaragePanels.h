#pragma once
// The garage's screens in the menu scene: the performance and body-kit shops' records
// from the menu's description, their panels, the buttons of the garage menu that open
// them, and their rows for keys and controllers.
#include <nlohmann/json.hpp>

namespace tolvan {
class World;
}  // namespace tolvan
namespace Vrak {
class MenuManager;
}

namespace tolvan::scenes {

void BuildGaragePanels(World& world, Vrak::MenuManager& hub, const nlohmann::json& menuData);

}  // namespace tolvan::scenes

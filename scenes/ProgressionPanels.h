#pragma once
// The menu's daily jackpot window, the special-event invitation and the leaderboard panel,
// with the components behind them on the hub object. Their prize pool, fees, tracks and
// team names come from the menu's description.
#include <nlohmann/json.hpp>

namespace tolvan {
class World;
}  // namespace tolvan
namespace Vrak {
class MenuManager;
}

namespace tolvan::scenes {

void BuildProgressionPanels(World& world, Vrak::MenuManager& hub, const nlohmann::json& menuData);

}  // namespace tolvan::scenes

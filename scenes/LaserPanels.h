#pragma once
// The menu's laser-race picker (its pictures and rewards from assets/Menu/LaserRace.json),
// the livery editor's unlock in the paint shop, and the hidden console behind the title.
namespace tolvan {
class World;
}  // namespace tolvan
namespace Vrak {
class MenuManager;
}

namespace tolvan::scenes {

void BuildLaserPanels(World& world, Vrak::MenuManager& hub);

}  // namespace tolvan::scenes

#pragma once
// The menu's first-run tutorial over the showroom and the tip on its loading panel, with
// their components on the hub object. Slides and the tip count are assets/Menu/Tutorial.json.
namespace tolvan {
class World;
}  // namespace tolvan
namespace Vrak {
class MenuManager;
}

namespace tolvan::scenes {

void BuildTutorialPanels(World& world, Vrak::MenuManager& hub);

}  // namespace tolvan::scenes

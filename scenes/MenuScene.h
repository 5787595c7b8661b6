#pragma once
// The main menu "CarMenu", built from assets/Menu/CarMenu.json: a showroom (floor,
// turntable, walls, lights) with every car of the menu's list on the turntable, the orbit
// camera with its load-time move, the hub with its car and track lists, and its canvas
// of panels laid out for 1280x720 that scales with the window.
#include <string>

namespace tolvan {
class World;
class Scene;
}  // namespace tolvan

namespace tolvan::scenes {

inline constexpr const char* kMenuScene = "CarMenu";

// Registers "CarMenu"; false, with a log line, when its description is missing.
bool RegisterMenuScene();
void BuildMenuScene(World& world, Scene& scene);

}  // namespace tolvan::scenes

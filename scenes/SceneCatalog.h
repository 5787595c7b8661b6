#pragma once
// Every scene and template the game knows, registered by name with the world.
#include <string>

namespace tolvan::scenes {

void RegisterAll();
// The scene a plain start opens; empty while no scene is registered.
std::string StartScene();

}  // namespace tolvan::scenes

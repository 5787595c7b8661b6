#pragma once
// Every scene and template the game knows, registered by name with the world.
#include <string>
#include <vector>

namespace tolvan::scenes {

void RegisterAll();
// The track scenes, in name order.
const std::vector<std::string>& TrackScenes();
// The scene a plain start opens; empty while no scene is registered.
std::string StartScene();

}  // namespace tolvan::scenes

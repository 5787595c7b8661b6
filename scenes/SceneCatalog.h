#pragma once
// Every scene and template the game knows, registered by name with the world.
#include <string>
#include <vector>

namespace tolvan::scenes {

void RegisterAll();
// The track scenes, in name order.
const std::vector<std::string>& TrackScenes();
// The scene a plain start opens: the start-up chain that leads to the main menu (the menu
// itself without the chain); empty while no scene is registered.
std::string StartScene();
// The first track, for a race started without naming one.
std::string FirstTrack();

}  // namespace tolvan::scenes

#pragma once
// Builds a whole track scene from its description under assets/Tracks: road and wall
// geometry with their colliders, the racing line forward and reversed, the grids, the
// finish, checkpoints and speed traps, the race session with the scene's default race,
// the cameras and the light.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tolvan {
class World;
class Scene;
}

namespace tolvan::scenes {

// Every track description under assets/Tracks, registered as a scene named by its "scene".
std::vector<std::string> RegisterTrackScenes();
void BuildTrackScene(World& world, Scene& scene, const nlohmann::json& track);

}  // namespace tolvan::scenes

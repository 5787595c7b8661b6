#pragma once
// The race-room transit scene "JumpToRoom" and the quick join of the track scenes.
#include <string>

namespace tolvan {
class World;
class Scene;
}  // namespace tolvan

namespace tolvan::scenes {

inline const std::string kJumpToRoomScene = "JumpToRoom";

// Registers "JumpToRoom" from assets/Menu/JumpToRoom.json; false when that file is missing.
bool RegisterJumpToRoomScene();
// The quick join of a track: it joins a room of the track when the scene opens online
// without a room, and does nothing otherwise.
void AddQuickJoin(World& world, Scene& scene);

}  // namespace tolvan::scenes

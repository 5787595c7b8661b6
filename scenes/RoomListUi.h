#pragma once
// The main menu's room-list window: rows of the lobby's rooms with a join control each, a
// refresh control and the "no room" notice, wired into ShowAndJoinRoom. The menu scene's
// builder places it under a parent of its canvas.
class ShowAndJoinRoom;

namespace tolvan {
class World;
class Scene;
class SceneObject;
}  // namespace tolvan

namespace tolvan::scenes {

inline constexpr int kRoomRows = 5;

// Builds the window under `parent`; its list connects to the room service on its first
// frame only while the stored "Multiplayer" is 1 (the menu's online mode), else it stays off.
ShowAndJoinRoom& BuildRoomList(World& world, Scene& scene, SceneObject& parent);

}  // namespace tolvan::scenes

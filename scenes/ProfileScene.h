#pragma once
// The profile component's object: the manager with its four parts and the windows' canvas
// above every scene's, kept across scenes; and the six window templates it shows.
namespace tolvan {
class World;
class Scene;
class SceneObject;
}  // namespace tolvan

namespace tolvan::scenes {

inline constexpr int kProfileCanvasOrder = 100;  // over the menus', under nothing

// Registers the window templates (once).
void RegisterProfileWindows();
// Makes the manager object in the scene unless a live one exists already; its root either way.
SceneObject& EnsureProfileManager(World& world, Scene& scene);

}  // namespace tolvan::scenes

#pragma once
// The music of a scene: the run's one music player (made by the first scene that needs
// it, kept across loads) and the scene's place switcher.
#include "menus/Music.h"

namespace tolvan {
class World;
class Scene;
}  // namespace tolvan

namespace tolvan::scenes {

void AddMusic(World& world, Scene& scene, Vrak::Music::Place place);

}  // namespace tolvan::scenes

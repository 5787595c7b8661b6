#pragma once
// The music of a scene: the run's one music player (made by the first scene that needs
// it, kept across loads) and the scene's place switcher.
#include "menus/Music.h"

namespace tolvan {
class World;
class Scene;
}  // namespace tolvan

namespace tolvan::scenes {

// Without makePlayer a scene only tells an existing player its place: its own start then draws
// nothing from the world's random numbers, so a scene opened directly keeps its seeded run.
void AddMusic(World& world, Scene& scene, Vrak::Music::Place place, bool makePlayer = true);

// The run's one song chooser (made once, kept across loads): the game's tracks by name,
// silent until its own volume is raised; while it is heard the music player is muted, so
// one track plays at a time.
Vrak::MusicSelector2& AddSongSelector(World& world, Scene& scene);

}  // namespace tolvan::scenes

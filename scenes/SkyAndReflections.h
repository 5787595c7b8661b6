#pragma once
// What keeps a driving scene's sky round the viewer and its reflections live: the two sky
// domes, the live reflection's camera with its two cubemaps, and optionally a probe
// refreshed once the scene has settled.
namespace tolvan {
class Scene;
class SceneObject;
class World;
}  // namespace tolvan

namespace tolvan::scenes {

// Face sides of the live reflection's cubemaps: a quarter of the quality presets' reflection
// size, since six faces are drawn where a mirror draws one picture.
int LowReflectionSize();
int HighReflectionSize();

// The domes following gameplayCamera (and the main camera) and the live reflection drawn
// from beside it.
void AddSkyAndReflections(World& world, Scene& scene, SceneObject& gameplayCamera);
// A reflection probe at the point, drawn once after delay seconds.
void AddRefreshedProbe(World& world, Scene& scene, float x, float y, float z, float delay);

}  // namespace tolvan::scenes

#pragma once
// What every track scene carries besides its geometry and HUD: the race sounds, the three
// camera rigs with the orbiting grid view and the trackside replay viewpoints, and the
// replay recorder with the results panel's replay buttons.
namespace tolvan {
class World;
class Scene;
class SceneObject;
}  // namespace tolvan

namespace tolvan::scenes {

class TrackGeometry;

// The sound service with its interface clips and its two sources, on `services`.
void AddRaceSounds(SceneObject& services);

// The camera manager and its rigs: the grid rig that orbits the player's car, `playerRig`
// (the vehicle camera) and the cinematic camera over viewpoints along the track.
void AddCameraRigs(World& world, Scene& scene, const TrackGeometry& track, SceneObject& playerRig);

// The replay on the race session's object. Call after the HUD exists: the replay's
// buttons are the HUD's.
void AddReplay(SceneObject& session, Scene& scene);

}  // namespace tolvan::scenes

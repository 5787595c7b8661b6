#pragma once
// The particle effects a scene carries: tyre smoke, sparks and exhaust smoke on the
// player's cars; flame jets, fireworks, lamp halos and a running sign in the city; flags
// that face the race camera beside the tracks; the key-driven demo of the title screen.
#include <vector>

#include "platform/core/math.h"

namespace tolvan {
class Scene;
class SceneObject;
class World;
}  // namespace tolvan

namespace tolvan::scenes {

class TrackGeometry;

inline constexpr const char* kSparksTemplate = "Effects/Sparks";

// The spark template the cars' sparks instantiate.
void RegisterParticleTemplates();
// Smoke under every wheel (taking the bought colour), sparks from scrapes, exhaust smoke.
void AddCarParticles(SceneObject& car);
// Fireworks over the first square, a running sign in the second, flame jets in the third,
// halos on the weather's lamps; squares missing from the list go without their effect.
void PlaceCityParticles(World& world, Scene& scene, const std::vector<Vec3>& squareCentres);
void PlaceTrackBillboards(World& world, Scene& scene, const TrackGeometry& track);
void PlaceParticleDemo(World& world, Scene& scene);

}  // namespace tolvan::scenes

#pragma once
// The city's speed cameras, drift gates, police and traffic, placed from the city's layout.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/Color.h"

namespace tolvan {
class World;
class Scene;
class SceneObject;
}  // namespace tolvan

class RandomWeather;
namespace Vrak {
class RaceManager;
}

namespace tolvan::scenes {

class TrackGeometry;

inline const char* const kPoliceCarTemplate = "Police/PoliceCar";
inline const char* const kPoliceHelicopterTemplate = "Police/PoliceHelicopter";
inline const char* const kPoliceCarPointer = "Markers/PoliceCarPointer";
inline const char* const kPoliceHelicopterPointer = "Markers/PoliceHelicopterPointer";
// Spawned traffic: one simple car shape, its kit, paint, rims and neon drawn on its first frame.
inline const char* const kSmartTrafficCars[] = {"Traffic/SmartCarSaloon", "Traffic/SmartCarCoupe"};

struct CityLayout {
    int blocks = 5;
    float block = 56, street = 16, ring = 222, ringWidth = 20;
    std::vector<Vec3> squares;  // centres of the open squares
    float half() const { return (static_cast<float>(blocks) * block + static_cast<float>(blocks + 1) * street) * 0.5f; }
    float streetLine(int i) const { return -half() + street * 0.5f + static_cast<float>(i) * (block + street); }
};

void RegisterPoliceTemplates();
// A car on four wheel colliders driven by the traffic drive, with a body that looks like one.
SceneObject& BuildTrafficCarRig(SceneObject& root, Color paint, Color cabin);
// A SmartCarController car: body, cabin, four wheel colliders, the rear axle driven.
SceneObject& BuildSmartCar(SceneObject& root, float length, float topSpeed);
void PlacePoliceAndTraffic(World& world, Scene& scene, const CityLayout& city);
// A track's police: its navigation mesh round the track and six spawns on its road, spread
// round the lap; the chase comes for the race's car. Placed after the track's colliders.
void PlaceTrackPolice(World& world, Scene& scene, const TrackGeometry& track, Vrak::RaceManager& race,
                      RandomWeather& weather);

inline const char* const kSmartCarYard = "SmartCarYard";
// A yard where the player's car is a simple car, steered by the marker W, A, S, D move.
void RegisterSmartCarYard();

}  // namespace tolvan::scenes

#pragma once
// A small track built in code: a rectangular racing line whose first node sits mid-way
// along a straight, a grid of slots on that straight behind it, the race session with its settings loader, the standings, and car templates
// registered under their resource paths.
#include <functional>
#include <string>
#include <vector>

#include "platform/vehicle/VehicleController.h"
#include "race/Car_Controller.h"
#include "race/DataLoader.h"
#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "support/TestWorld.h"

namespace racetest {

using namespace tolvan;
using namespace Vrak;

inline const std::string kPlayerCar = "PlayerVehicles/TestCar";
inline std::string OpponentPath(int i) { return "Opponents/Car" + std::to_string(i); }

inline void RegisterCarTemplates() {
    World::RegisterTemplate(kPlayerCar, [](SceneObject& root) {
        root.SetTag("Player");
        root.AddComponent<VehicleController>();
        root.AddComponent<Statistics>();
        root.AddComponent<ProgressTracker>();
    });
    for (int i = 0; i < 15; ++i)
        World::RegisterTemplate(OpponentPath(i), [](SceneObject& root) {
            root.AddComponent<Car_Controller>();
            root.AddComponent<Statistics>();
            root.AddComponent<ProgressTracker>();
            root.AddComponent<OpponentControl>();
        });
}

inline std::vector<std::string> OpponentPaths(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back(OpponentPath(i));
    return paths;
}

struct TrackScene {
    RaceManager* race = nullptr;
    DataLoader* loader = nullptr;
    RankManager* ranks = nullptr;
    SceneObject* grid = nullptr;
    std::vector<SceneObject*> slots;

    // The racers of the scene in creation order (the player's car is made at its slot).
    std::vector<Statistics*> Racers() const { return FindObjectsOfType<Statistics>(); }
    Statistics* Player() const {
        for (Statistics* s : Racers())
            if (s->CompareTag("Player")) return s;
        return nullptr;
    }
};

// Slot k (1-based) sits 10 m × k behind the first node, so slot 1 leads on completion.
// `configure` sets the session's scene values before anything wakes.
inline TrackScene BuildTrack(World& world, int slotCount, const std::function<void(RaceManager&)>& configure = {}) {
    RegisterCarTemplates();
    TrackScene scene;
    World::AwakeBatch batch(world);

    SceneObject& path = world.CreateObject("Path");
    auto& circuit = path.AddComponent<WaypointCircuit>();
    const Vec3 corners[] = {{0, 0, 0}, {0, 0, 150}, {200, 0, 150}, {200, 0, -150}, {0, 0, -150}};
    int n = 0;
    for (Vec3 corner : corners) {
        SceneObject& node = path.CreateChild("Node" + std::to_string(n++));
        node.transform().SetPosition(corner);
        circuit.waypointList.items.emplace_back(&node);
    }

    scene.grid = &world.CreateObject("Grid");
    for (int k = 1; k <= slotCount; ++k) {
        SceneObject& slot = scene.grid->CreateChild("Slot" + std::to_string(k));
        slot.transform().SetPosition({k % 2 == 0 ? 3.0f : -3.0f, 0, -10.0f * k});
        scene.slots.push_back(&slot);
    }

    SceneObject& session = world.CreateObject("RaceManager");
    scene.race = &session.AddComponent<RaceManager>();
    scene.loader = &session.AddComponent<DataLoader>();
    scene.ranks = &world.CreateObject("Standings").AddComponent<RankManager>();

    RaceManager& race = *scene.race;
    race.pathContainer = path;
    race.pathContainerReverse = path;
    race.spawnpointContainer = *scene.grid;
    race.spawnpointContainerReverse = *scene.grid;
    race.playerCar = kPlayerCar;
    race.opponentCars = OpponentPaths(15);
    race.raceRewards = {{1000, "", ""}, {500, "", ""}, {250, "", ""}};
    if (configure) configure(race);
    return scene;
}

}  // namespace racetest

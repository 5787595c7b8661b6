#pragma once
// A bare race scene for the racer components: a session waiting on its grid, the standings,
// an optional closed path, and racer cars moved by hand along the path or anywhere else.
#include <vector>

#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "support/TestWorld.h"

namespace racetest {

using namespace Vrak;

struct RaceFixture {
    explicit RaceFixture(float frameSeconds = 1.0f / 30.0f) : world(frameSeconds) { tolvan::Log::SetQuiet(true); }

    // A square circuit, corner nodes `side` metres apart, running +X, then +Z, then -X, then -Z.
    static std::vector<Vec3> Square(float side) { return {{0, 0, 0}, {side, 0, 0}, {side, 0, side}, {0, 0, side}}; }

    // Builds the session; with no nodes the race has no path.
    void Build(RaceType type, int laps, const std::vector<Vec3>& nodes = {}) {
        World::AwakeBatch batch(world);
        if (!nodes.empty()) {
            SceneObject& container = world.CreateObject("Path");
            circuit = &container.AddComponent<WaypointCircuit>();
            for (size_t i = 0; i < nodes.size(); ++i) {
                SceneObject& node = container.CreateChild("Node" + std::to_string(i));
                node.transform().SetPosition(nodes[i]);
                circuit->waypointList.items.emplace_back(&node);
            }
            pathObject = &container;
        }
        race = &world.Spawn<RaceManager>("RaceManager");
        race->_raceType = type;
        race->totalLaps = laps;
        race->showStartingGrid = true;  // no countdown: the tests give the start signal
        race->pathContainer = pathObject;
        race->pathContainerReverse = pathObject;
        ranks = &world.Spawn<RankManager>("RankManager");
    }

    // Creates a racer car; the standings are recounted by the caller when all are there.
    Statistics& AddRacer(const std::string& name, Vec3 position, float yaw = 90, const std::string& tag = "Untagged") {
        World::AwakeBatch batch(world);
        SceneObject& car = world.CreateObject(name);
        car.SetTag(tag);
        car.transform().SetPositionAndRotation(position, Euler(0, yaw, 0));
        Statistics& stats = car.AddComponent<Statistics>();
        stats.racerDetails.racerName = name;
        car.AddComponent<ProgressTracker>();
        return stats;
    }

    // Steps until the session and every racer have run their first frame.
    void Settle() {
        world.StepFrame();
        ranks->RefreshRacerCount();
    }

    void StartRace() { race->raceStarted = true; }

    static ProgressTracker& Tracker(Statistics& s) { return *s.GetComponent<ProgressTracker>(); }

    tolvan::testing::TestWorld world;
    RaceManager* race = nullptr;
    RankManager* ranks = nullptr;
    WaypointCircuit* circuit = nullptr;
    SceneObject* pathObject = nullptr;
};

}  // namespace racetest

// The laser race's guide line: one path query from a point of the loop road to the farthest
// pad of an episode, on the map's navigation mesh (goal: under 0.2 ms), beside the road
// graph it falls back to.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/Keys.h"
#include "online/LazerRaceManager.h"
#include "online/PathRender.h"
#include "online/PlatformManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "race/WaypointCircuit.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/LazerRaceScene.h"
#include "scenes/SceneCatalog.h"

namespace {

using namespace tolvan;

// The scene and its objects belong to world, so guide is borrowed and lives only as long as world
// does. Moving a Map moves the unique_ptr and not the World behind it, so guide still points at
// the same agent afterwards.
struct Map {
    std::unique_ptr<World> world;
    NavMeshGuideAgent* guide = nullptr;
    std::vector<Vec3> starts;  // the loop's points: each query starts somewhere new
    std::vector<Vec3> pads;
};

// Builds the map on the first call and hands out the same one afterwards. Both benchmarks fetch it
// before their timed loop, so the scene load never counts as query time.
Map& Laser() {
    static Map map = [] {
        Map m;
        Log::SetQuiet(true);
        Resources::Initialise();
        Settings::Install(SettingsStore::InMemory());
        scenes::RegisterAll();
        // The same index as Episodes[3] below: change both together, or the pads come from another
        // episode than the selected one.
        Vrak::Keys::Set(Vrak::Keys::kLRSelectedEpisode, 3);
        m.world = std::make_unique<World>(1);
        m.world->LoadSceneNow(scenes::kLazerRaceScene);
        m.world->StepFrames(1, 0.02f);
        auto* race = m.world->FindObjectOfType<LazerRaceManager>();
        // Stays null when there is no race or its agent is of another type; Query then skips with
        // an error.
        m.guide = race ? dynamic_cast<NavMeshGuideAgent*>(race->PathRender->Agent.get()) : nullptr;
        if (SceneObject* loop = m.world->Find(scenes::kFreeRoamLoop))
            for (auto& node : loop->GetComponent<Vrak::WaypointCircuit>()->waypointList.items)
                if (node) m.starts.push_back(node->transform().position());
        if (race)
            for (auto& p : race->Episodes[3].Platforms) m.pads.push_back(p->transform().position());
        return m;
    }();
    return map;
}

void Query(benchmark::State& state, GuideAgent* agent) {
    Map& m = Laser();
    // Also guards the modulo below, which would divide by zero on an empty list.
    if (!agent || m.starts.empty() || m.pads.empty()) {
        state.SkipWithError("the laser-race map has no guide, loop or pads");
        return;
    }
    size_t k = 0, corners = 0;
    for (auto _ : state) {
        // Both lists wrap on their own: with 5 starts and 3 pads, k = 4 pairs start 4 with pad 1.
        const Vec3 from = m.starts[k % m.starts.size()], to = m.pads[k % m.pads.size()];
        const std::vector<Vec3> way = agent->Corners(from, to);
        corners += way.size();
        benchmark::DoNotOptimize(way.data());
        ++k;
    }
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(std::max<size_t>(k, 1));
}

void BM_GuidePathOnTheMesh(benchmark::State& state) { Query(state, Laser().guide); }
BENCHMARK(BM_GuidePathOnTheMesh)->Unit(benchmark::kMicrosecond);

void BM_GuidePathOnTheRoadGraph(benchmark::State& state) {
    Query(state, Laser().guide ? Laser().guide->fallback.get() : nullptr);
}
BENCHMARK(BM_GuidePathOnTheRoadGraph)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

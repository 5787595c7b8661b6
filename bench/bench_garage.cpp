// Spawning a fully set-up player car (template, body-kit parts, both loaders applied), and
// a headless frame of the showroom with every car present and the shops on the hub.
#include <benchmark/benchmark.h>

#include <string>

#include "garage/PerformanceLoader.h"
#include "menus/MenuManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"

namespace {

using namespace tolvan;

// Both benchmarks call this, and the library may run a benchmark function several times while it
// settles on an iteration count. The flag keeps the resources and scenes from being set up more
// than once per process.
void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    Resources::Initialise();
    scenes::RegisterAll();
}

// Writes into whichever settings store is installed, so it has to run after Settings::Install and
// before the cars that are to use these values are created.
void FitEverything() {
    for (const char* key : {"0_EngineLevelSelected_", "0_TurboLevelSelected_", "0_BrakeLevelSelected_", "0_N2OLevelSelected_",
                            "0_ClutchLevelSelected_", "0_ChassisLevelSelected_", "0_SuspensionLevelSelected_",
                            "0_TireLevelSelected_"})
        Settings::SetInt(key, 3);
    for (const char* key : {"0FrontBumperSelected", "0RearBumperSelected", "0SideSkirtSelected", "0HoodSelected",
                            "0RoofSelected", "0SpoilerSelected", "0WheelSelected", "0ExhaustSelected"})
        Settings::SetInt(key, 1);
}

void BM_SpawnSetUpCar(benchmark::State& state) {
    Setup();
    World world(1);
    Settings::Install(SettingsStore::InMemory());
    FitEverything();
    for (auto _ : state) {
        SceneObject* car = world.Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 0, 0), Identity());
        world.Step(1.0f / 60.0f);  // the first frame shows the parts
        // Checked after the step, so a car whose loader did nothing is reported as an error
        // instead of giving a figure that is too good. The check and the destruction are part of
        // the timed loop.
        if (!car || !car->GetComponent<PerformanceLoader>()->applied()) state.SkipWithError("the car was not set up");
        world.DestroyImmediate(*car);
    }
}
BENCHMARK(BM_SpawnSetUpCar)->Unit(benchmark::kMicrosecond);

void BM_ShowroomFrame(benchmark::State& state) {
    Setup();
    World world(1);
    Settings::Install(SettingsStore::InMemory());
    FitEverything();
    world.LoadSceneNow(scenes::kMenuScene);
    // Five untimed steps let the loaded scene start up before the hub is looked up and the frames
    // are measured.
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60.0f);
    auto* hub = Vrak::MenuManager::instance.get();
    if (!hub) {
        state.SkipWithError("no menu");
        return;
    }
    // Every car's showroom model shown at once.
    for (auto& v : hub->menuVehicles)
        if (v.vehicle) v.vehicle->SetActive(true);
    for (auto _ : state) world.Step(1.0f / 60.0f);
}
BENCHMARK(BM_ShowroomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

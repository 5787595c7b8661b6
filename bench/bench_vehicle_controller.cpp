// Figures of the vehicle controller: the cost of its physics step per car, and the heap
// allocations one step makes (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "race/PlayerControl.h"
#include "scenes/PlayerCarTemplates.h"

using namespace tolvan;

#include "bench/CountingAllocator.h"

namespace {

struct Rig {
    World world;
    std::vector<VehicleController*> cars;

    explicit Rig(int count) {
        Settings::Install(SettingsStore::InMemory());
        scenes::RegisterPlayerCarTemplates();
        auto& ground = world.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({400, 1, 400});
        for (int i = 0; i < count; ++i) {
            SceneObject* car = world.Instantiate("PlayerVehicles/DefaultCar", {i * 4.0f - count * 2.0f, 0.6f, -150}, Identity());
            // The bench sets the inputs itself, as a script would, so the player's input stands down.
            if (auto* input = car->GetComponent<Vrak::PlayerControl>()) input->SetEnabled(false);
            auto* controller = car->GetComponent<VehicleController>();
            controller->gasInput = 0.4f;  // a tight circle keeps it on the ground for ever
            controller->steerInput = 1.0f;
            cars.push_back(controller);
        }
        for (int i = 0; i < 100; ++i) world.Step(0.02f);  // settled and rolling
    }
};

// The controller's own step, without the physics engine.
void BM_VehicleControllerStep(benchmark::State& state) {
    Rig rig(1);
    VehicleController& car = *rig.cars[0];
    for (auto _ : state) car.FixedUpdate();
}
BENCHMARK(BM_VehicleControllerStep);

// A whole physics step of the world with one car: controller, wheels and Bullet.
void BM_WorldStepOneCar(benchmark::State& state) {
    Rig rig(1);
    for (auto _ : state) rig.world.Step(0.02f);
}
BENCHMARK(BM_WorldStepOneCar);

void BM_VehicleControllerAllocationsPerStep(benchmark::State& state) {
    Rig rig(1);
    VehicleController& car = *rig.cars[0];
    long steps = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        car.FixedUpdate();
        ++steps;
    }
    state.counters["allocs_per_step"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(steps);
}
BENCHMARK(BM_VehicleControllerAllocationsPerStep);

}  // namespace

BENCHMARK_MAIN();

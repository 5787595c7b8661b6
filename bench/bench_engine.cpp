// Figures of the frame loop: Update dispatch, routine resumes, and template copies.
#include <benchmark/benchmark.h>

#include "platform/engine/World.h"

using namespace tolvan;

namespace {

// The body is a single addition, so a step's time goes mostly to the engine reaching each Update,
// not to the work inside it.
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

struct Idle : Component {};  // no Update: must cost nothing per frame

void BM_UpdateDispatch(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& o = world.CreateObject("S");
        o.AddComponent<Spinner>();
        o.AddComponent<Idle>();
    }
    // One step before timing keeps work done only on a new world's first step out of the measured
    // loop.
    world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
    // kIsRate divides the update total by the elapsed time and kInvert turns that into seconds per
    // update: 100 iterations of 10,000 objects in 0.002 s give 2e-9, which is 2 ns. Idle
    // components are not in n, so any cost they had would raise this figure.
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

struct Looper : Component {
    Routine Loop() {
        // The routine never finishes, so each looper stays suspended at this await and is there to
        // resume in the next step.
        for (;;) co_await NextFrame();
    }
};

void BM_RoutineResume(benchmark::State& state) {
    World world;
    const int n = 1000;
    for (int i = 0; i < n; ++i) {
        auto& l = world.Spawn<Looper>("L");
        l.StartCoroutine(l.Loop());
    }
    world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume);

struct Part : Component {
    Ref<Part> sibling;
    int value = 3;
};

void BM_InstantiateTemplate20(benchmark::State& state) {
    World world;
    World::RegisterTemplate("Bench/Car", [](SceneObject& root) {
        // Restarts at null for each build, so the first part has no sibling and each later one
        // refers to the part before it. The root and its 19 parts make 20 objects.
        Part* previous = nullptr;
        for (int i = 0; i < 19; ++i) {
            auto& p = root.CreateChild("Part").AddComponent<Part>();
            p.sibling = previous;
            previous = &p;
        }
    });
    for (auto _ : state) {
        SceneObject* car = world.Instantiate("Bench/Car", Vector3::zero, Identity());
        benchmark::DoNotOptimize(car);
        world.DestroyImmediate(*car);
        world.Step(0);  // lets the world free what was destroyed
    }
}
BENCHMARK(BM_InstantiateTemplate20);

void BM_CopyLiveObject20(benchmark::State& state) {
    World world;
    auto& original = world.CreateObject("Car");
    Part* previous = nullptr;
    for (int i = 0; i < 19; ++i) {
        auto& p = original.CreateChild("Part").AddComponent<Part>();
        p.sibling = previous;
        previous = &p;
    }
    // The source has the same 20-object shape as the template above, and destroying and stepping
    // are timed here too, so the two figures compare like with like.
    for (auto _ : state) {
        SceneObject& copy = world.Instantiate(original);
        benchmark::DoNotOptimize(&copy);
        world.DestroyImmediate(copy);
        world.Step(0);
    }
}
BENCHMARK(BM_CopyLiveObject20);

}  // namespace

BENCHMARK_MAIN();

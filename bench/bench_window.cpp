// Frames per second of a 6-car race in a 1280x720 window (run it under Xvfb for Mesa's
// software renderer), with the frame split into physics, drawing the cameras, and the rest
// (game logic, widgets, presenting).
#include <chrono>
#include <cstdio>

#include "common/Keys.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"
#include "scenes/SceneCatalog.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;

namespace {

// Stopwatches standing on both sides of a system in the world's order.
struct Span {
    Clock::time_point start;
    double seconds = 0;
};
Span physics, drawing;

template <Span* S, int Order, bool Opens>
struct Edge : WorldSystem {
    explicit Edge(World&) {}
    int order() const override { return Order; }
    void FixedStep(float) override {
        if constexpr (S == &physics) Mark();
    }
    void FrameEnd() override {
        if constexpr (S == &drawing) Mark();
    }
    void Mark() {
        if constexpr (Opens) S->start = Clock::now();
        else S->seconds += std::chrono::duration<double>(Clock::now() - S->start).count();
    }
};

}  // namespace

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    Settings::Install(SettingsStore::InMemory());
    Vrak::Keys::Set(Vrak::Keys::kOpponents, 5);
    World world(1);
    scenes::RegisterAll();
    world.System<Edge<&physics, -101, true>>();
    world.System<PhysicsWorld>();
    world.System<Edge<&physics, -99, false>>();
    world.System<Edge<&drawing, 99, true>>();
    world.System<RenderSystem>();
    world.System<Edge<&drawing, 101, false>>();
    world.LoadSceneNow("Ovalis");

    WindowRunOptions options;
    options.maxFrames = 1200;  // past the countdown, into the race
    std::string error;
    auto start = Clock::now();
    if (!RunWindowed(world, options, error)) {
        std::printf("No window (%s): run it under a display, e.g. xvfb-run -a -s \"-screen 0 1280x720x24\"\n", error.c_str());
        return 1;
    }
    double total = std::chrono::duration<double>(Clock::now() - start).count();
    const double frames = static_cast<double>(options.maxFrames);
    std::printf("frames per second      %8.1f\n", frames / total);
    std::printf("frame                  %8.2f ms\n", total / frames * 1e3);
    std::printf("  physics engine step  %8.2f ms\n", physics.seconds / frames * 1e3);
    std::printf("  drawing the cameras  %8.2f ms\n", drawing.seconds / frames * 1e3);
    std::printf("  everything else      %8.2f ms\n", (total - physics.seconds - drawing.seconds) / frames * 1e3);
    return 0;
}

// Frames per second of a 6-car race and of the menu in a 1280x720 window (run it under Xvfb
// for Mesa's software renderer), each with the meshes outside the camera's view drawn and
// left out, side by side: the frame split into physics, drawing the cameras and the rest
// (game logic, widgets, presenting), and what a frame sends to the renderer.
#include <chrono>
#include <cstdio>
#include <string>

#include "common/Keys.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SceneRenderer.h"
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

struct Figures {
    double fps = 0, frameMs = 0, physicsMs = 0, drawingMs = 0, otherMs = 0;
    double draws = 0, triangles = 0, culled = 0;
};

bool Run(const std::string& scene, bool culling, long frames, Figures& out) {
    physics = {};
    drawing = {};
    gl::SceneRenderer::viewCulling = culling;
    World world(1);
    world.System<Edge<&physics, -101, true>>();
    world.System<PhysicsWorld>();
    world.System<Edge<&physics, -99, false>>();
    world.System<Edge<&drawing, 99, true>>();
    world.System<RenderSystem>();
    world.System<Edge<&drawing, 101, false>>();
    world.LoadSceneNow(scene);

    WindowRunOptions options;
    options.maxFrames = frames;
    std::string error;
    gl::SceneRenderer::Totals() = {};
    auto start = Clock::now();
    if (!RunWindowed(world, options, error)) {
        std::printf("No window (%s): run it under a display, e.g. xvfb-run -a -s \"-screen 0 1280x720x24\"\n", error.c_str());
        return false;
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    const double n = static_cast<double>(frames);
    const gl::SceneRenderer::DrawTotals& t = gl::SceneRenderer::Totals();
    out = {n / total,
           total / n * 1e3,
           physics.seconds / n * 1e3,
           drawing.seconds / n * 1e3,
           (total - physics.seconds - drawing.seconds) / n * 1e3,
           static_cast<double>(t.draws) / n,
           static_cast<double>(t.triangles) / n,
           static_cast<double>(t.culled) / n};
    return true;
}

}  // namespace

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    Settings::Install(SettingsStore::InMemory());
    Vrak::Keys::Set(Vrak::Keys::kOpponents, 5);
    scenes::RegisterAll();

    struct Case {
        const char* scene;
        long frames;  // the race runs past its countdown
    } cases[] = {{"Ovalis", 1200}, {"CarMenu", 600}};
    for (const Case& c : cases) {
        Figures all, seen;
        if (!Run(c.scene, false, c.frames, all) || !Run(c.scene, true, c.frames, seen)) return 1;
        std::printf("%s, %ld frames          every mesh   in view only\n", c.scene, c.frames);
        std::printf("  frames per second      %10.1f %12.1f\n", all.fps, seen.fps);
        std::printf("  frame                  %10.2f %12.2f ms\n", all.frameMs, seen.frameMs);
        std::printf("    physics engine step  %10.2f %12.2f ms\n", all.physicsMs, seen.physicsMs);
        std::printf("    drawing the cameras  %10.2f %12.2f ms\n", all.drawingMs, seen.drawingMs);
        std::printf("    everything else      %10.2f %12.2f ms\n", all.otherMs, seen.otherMs);
        std::printf("  draw calls a frame     %10.0f %12.0f\n", all.draws, seen.draws);
        std::printf("  triangles a frame      %10.0f %12.0f\n", all.triangles, seen.triangles);
        std::printf("  meshes left out        %10.0f %12.0f\n", all.culled, seen.culled);
    }
    return 0;
}

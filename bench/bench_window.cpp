// Frames per second of a 6-car race and of the menu in a 1280x720 window (run it under Xvfb
// for Mesa's software renderer), side by side: every mesh drawn one by one, then the meshes
// outside the camera's view left out, then also the still scenery merged into batches, then
// also the sky drawn behind the surfaces instead of under them, then also the surfaces that
// hide what lies behind them drawn near to far. For
// each: the frame split into physics, drawing the cameras and the rest (game logic, widgets,
// presenting), what a frame sends to the renderer, and the fragments its passes write.
// WINDOW_FRAMES=n shortens both runs for a quick look.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/Keys.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/FragmentCounter.h"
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
    double draws = 0, triangles = 0, culled = 0, batched = 0;
    gl::FragmentCounter::Totals fragments{};
};

struct Setup {
    const char* name;
    bool culling, batching, skyLast, frontToBack;
};
constexpr Setup kSetups[] = {{"every mesh", false, false, false, false},
                             {"in view", true, false, false, false},
                             {"+merged", true, true, false, false},
                             {"+sky last", true, true, true, false},
                             {"+near first", true, true, true, true}};

bool Run(const std::string& scene, const Setup& setup, long frames, Figures& out) {
    physics = {};
    drawing = {};
    gl::SceneRenderer::viewCulling = setup.culling;
    gl::SceneRenderer::staticBatching = setup.batching;
    gl::SceneRenderer::skyLast = setup.skyLast;
    gl::SceneRenderer::frontToBack = setup.frontToBack;
    gl::SceneRenderer::countFragments = true;
    gl::FragmentCounter::totals() = {};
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
    out.fragments = gl::FragmentCounter::totals();
    out = {n / total,
           total / n * 1e3,
           physics.seconds / n * 1e3,
           drawing.seconds / n * 1e3,
           (total - physics.seconds - drawing.seconds) / n * 1e3,
           static_cast<double>(t.draws) / n,
           static_cast<double>(t.triangles) / n,
           static_cast<double>(t.culled) / n,
           static_cast<double>(t.batched) / n,
           out.fragments};
    return true;
}

const gl::FragmentTally& Of(const Figures& f, gl::PassKind kind) { return f.fragments[static_cast<size_t>(kind)]; }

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
    if (const char* n = std::getenv("WINDOW_FRAMES"); n && std::atol(n) > 0)
        for (Case& c : cases) c.frames = std::atol(n);
    constexpr size_t kColumns = std::size(kSetups);
    for (const Case& c : cases) {
        // A short first run compiles the shaders and loads the pictures, which would
        // otherwise be charged to the first column.
        Figures warm;
        if (!Run(c.scene, kSetups[0], 60, warm)) return 1;
        std::array<Figures, kColumns> f;
        for (size_t i = 0; i < kColumns; ++i)
            if (!Run(c.scene, kSetups[i], c.frames, f[i])) return 1;
        const double screen = 1280.0 * 720.0 * static_cast<double>(c.frames);
        auto row = [&](const char* label, const char* format, auto value) {
            std::printf("  %-36s", label);
            for (const Figures& x : f) std::printf(format, value(x));
            std::printf("\n");
        };
        std::printf("%s, %ld frames, 1280x720 %*s", c.scene, c.frames, 6, "");
        for (const Setup& s : kSetups) std::printf("%16s", s.name);
        std::printf("\n");
        row("frames per second", "%16.1f", [](const Figures& x) { return x.fps; });
        row("frame (ms)", "%16.2f", [](const Figures& x) { return x.frameMs; });
        row("  physics engine step", "%16.2f", [](const Figures& x) { return x.physicsMs; });
        row("  drawing the cameras", "%16.2f", [](const Figures& x) { return x.drawingMs; });
        row("  everything else", "%16.2f", [](const Figures& x) { return x.otherMs; });
        row("draw calls a frame", "%16.0f", [](const Figures& x) { return x.draws; });
        row("triangles a frame", "%16.0f", [](const Figures& x) { return x.triangles; });
        row("meshes left out as unseen", "%16.0f", [](const Figures& x) { return x.culled; });
        row("pieces drawn merged", "%16.0f", [](const Figures& x) { return x.batched; });
        // Overdraw of the window's cameras: samples that passed the depth test and were
        // written, per pixel of the screen (1.0: each pixel written once), and the part of
        // them the sky wrote.
        row("window: written per pixel", "%16.2f",
            [&](const Figures& x) { return static_cast<double>(Of(x, gl::PassKind::Window).passed) / screen; });
        row("  of which the sky", "%16.2f",
            [&](const Figures& x) { return static_cast<double>(Of(x, gl::PassKind::Window).skyPassed) / screen; });
        if (gl::FragmentCounter::countsShaded())
            // The fragment stage's runs as the driver counts them, those the depth test then
            // rejects included: what rasterising cost, beside what it left on screen.
            row("window: shaded per pixel", "%16.2f",
                [&](const Figures& x) { return static_cast<double>(Of(x, gl::PassKind::Window).shaded) / screen; });
        struct Offscreen {
            const char* label;
            gl::PassKind kind;
        } offscreen[] = {{"render textures: written/frame (k)", gl::PassKind::Texture},
                         {"cubemap faces: written/frame (k)", gl::PassKind::CubeFace},
                         {"shadow maps: written/frame (k)", gl::PassKind::Shadow}};
        const double n = static_cast<double>(c.frames);
        for (const Offscreen& o : offscreen) {
            row(o.label, "%16.1f", [&](const Figures& x) { return static_cast<double>(Of(x, o.kind).passed) / n / 1e3; });
            row("  per pixel of its target", "%16.2f", [&](const Figures& x) {
                const gl::FragmentTally& t = Of(x, o.kind);
                return t.pixels > 0 ? static_cast<double>(t.passed) / static_cast<double>(t.pixels) : 0.0;
            });
        }
    }
    return 0;
}

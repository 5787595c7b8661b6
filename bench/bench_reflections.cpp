// Milliseconds of the live reflection in a 1280x720 window (run it under Xvfb for Mesa's
// software renderer) on a track in the day: one cubemap face as drawn each frame and the six
// of the first frame, at the low and the high size, and one reflection probe render, beside
// the main camera's own view of the same frame as the baseline.
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "common/Keys.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/CubemapRender.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"
#include "scenes/SceneCatalog.h"
#include "scenes/SkyAndReflections.h"
#include "world/RealTimeReflection.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int kRepeats = 12;

// Milliseconds of one run of work, the GPU's share included.
double Timed(const std::function<void()>& work) {
    glFinish();
    const auto start = Clock::now();
    for (int i = 0; i < kRepeats; ++i) work();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRepeats;
}
}  // namespace

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    Settings::Install(SettingsStore::InMemory());
    World world(1);
    scenes::RegisterAll();
    world.System<PhysicsWorld>();
    world.System<RenderSystem>();
    world.LoadSceneNow("Ovalis");

    WindowRunOptions options;
    options.maxFrames = 90;  // past the opening fade, the scene settled
    bool measured = false;
    options.perFrame = [&] {
        if (measured || world.frameCount() < options.maxFrames - 5) return;
        measured = true;
        auto* live = world.FindObjectOfType<RealTimeReflection>();
        Camera* main = Camera::main();
        if (!live || !live->cam || !main) return;
        Camera& eye = *live->cam;
        int face = 0;
        const double view = Timed([&] { main->Render(); });
        const double lowFace = Timed([&] { RenderToCubemap(eye, live->LQmap, 1 << (face++ % kCubemapFaces)); });
        const double lowAll = Timed([&] { RenderToCubemap(eye, live->LQmap); });
        const double highFace = Timed([&] { RenderToCubemap(eye, live->HQmap, 1 << (face++ % kCubemapFaces)); });
        const double highAll = Timed([&] { RenderToCubemap(eye, live->HQmap); });
        SceneObject& at = world.CreateObject("Bench Probe");
        at.transform().SetPosition(main->transform().position());
        auto& probe = at.AddComponent<ReflectionProbe>();
        probe.resolution = 64;
        const double probeRender = Timed([&] { probe.RenderProbe(); });
        std::printf("baseline: the main camera's view  %8.2f ms\n", view);
        std::printf("live reflection, one face  %4d px  %8.2f ms\n", scenes::LowReflectionSize(), lowFace);
        std::printf("live reflection, six faces %4d px  %8.2f ms\n", scenes::LowReflectionSize(), lowAll);
        std::printf("live reflection, one face  %4d px  %8.2f ms\n", scenes::HighReflectionSize(), highFace);
        std::printf("live reflection, six faces %4d px  %8.2f ms\n", scenes::HighReflectionSize(), highAll);
        std::printf("reflection probe render      64 px  %8.2f ms\n", probeRender);
    };
    std::string error;
    if (!RunWindowed(world, options, error)) {
        std::printf("No window (%s): run it under a display, e.g. xvfb-run -a -s \"-screen 0 1280x720x24\"\n", error.c_str());
        return 1;
    }
    return measured ? 0 : 1;
}

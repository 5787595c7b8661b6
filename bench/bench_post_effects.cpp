// What the camera's image effects cost in a 1280x720 window (run it under Xvfb for Mesa's
// software renderer): Ovalis by day with no effects against every effect, at the quality
// levels 0, 1 and 2, each run in its own window; the frame's time side by side, and each
// effect's GPU time by timer queries.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"
#include "platform/window/PostProcessor.h"
#include "scenes/SceneCatalog.h"
#include "world/RandomWeather.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;
namespace Keys = Vrak::Keys;

namespace {

constexpr int kFrames = 90;  // of which the first 30 settle the window and the shaders
constexpr int kSettle = 30;

struct Run {
    double frameMs = 0;
    std::map<std::string, gl::PostProcessor::Timing> effects;
};

Run Measure(int quality, bool all) {
    Settings::Install(SettingsStore::InMemory());
    QualitySettings::SetQualityLevel(quality);
    Keys::Set(Keys::kBloom, all ? 1 : 0);
    Keys::Set(Keys::kContrast, all ? 2 : 0);
    Keys::Set(Keys::kSSAO, all ? 1 : 0);
    Keys::Set(Keys::kMotionBlur, all ? 1 : 0);
    Keys::Set(Keys::kFog, all ? 1 : 0);
    RandomWeather::developerState = 0;  // by day, so the sun shafts show at the highest level
    World world(1);
    world.System<PhysicsWorld>();
    world.System<RenderSystem>();
    world.LoadSceneNow("Ovalis");
    WindowRunOptions options;
    options.maxFrames = kFrames;
    int frame = 0;
    Clock::time_point settled;
    options.perFrame = [&] {
        if (++frame == kSettle) {
            settled = Clock::now();
            gl::PostProcessor::TakeTimings();
        }
    };
    gl::PostProcessor::MeasureEffects(true);
    std::string error;
    Run run;
    if (!RunWindowed(world, options, error)) {
        std::printf("No window (%s): run it under a display, e.g. xvfb-run -a -s \"-screen 0 1280x720x24\"\n", error.c_str());
        std::exit(1);
    }
    run.frameMs = std::chrono::duration<double>(Clock::now() - settled).count() / (kFrames - kSettle) * 1e3;
    run.effects = gl::PostProcessor::TakeTimings();
    return run;
}

}  // namespace

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    scenes::RegisterAll();
    std::printf("%-8s %16s %16s %12s\n", "quality", "no effects ms", "all effects ms", "difference");
    std::map<int, Run> with;
    for (int quality = 0; quality <= 2; ++quality) {
        const Run none = Measure(quality, false);
        with[quality] = Measure(quality, true);
        std::printf("%-8d %16.2f %16.2f %12.2f\n", quality, none.frameMs, with[quality].frameMs,
                    with[quality].frameMs - none.frameMs);
    }
    std::printf("\nGPU time per frame of each effect (timer queries), ms\n%-28s %10s %10s %10s\n", "effect", "quality 0",
                "quality 1", "quality 2");
    std::map<std::string, std::map<int, double>> table;
    for (auto& [quality, run] : with)
        for (auto& [name, t] : run.effects) table[name][quality] = t.runs ? t.milliseconds / t.runs : 0;
    for (auto& [name, byQuality] : table) {
        std::printf("%-28s", name.c_str());
        for (int q = 0; q <= 2; ++q) {
            if (byQuality.count(q)) std::printf(" %10.3f", byQuality[q]);
            else std::printf(" %10s", "-");
        }
        std::printf("\n");
    }
    return 0;
}

// Milliseconds per frame of the city at night in a 1280x720 window (run it under Xvfb for
// Mesa's software renderer): every lamp per pixel, with the sun's shadow pass at quality
// levels 1 and 2, and what a lighting scenario switch costs.
#include <chrono>
#include <cstdio>

#include "common/Keys.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"
#include "scenes/SceneCatalog.h"
#include "world/LightingScenarioSwitcher.h"
#include "world/RandomWeather.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long kFrames = 150;

bool Run(int level, double& msPerFrame, int& lamps) {
    World world(1);
    world.System<PhysicsWorld>();
    world.System<RenderSystem>();
    QualitySettings::SetQualityLevel(level);
    QualitySettings::SetPixelLightCount(8);  // every lamp in reach per pixel
    RandomWeather::developerState = 2;        // night
    world.LoadSceneNow("FreeRoaming");
    lamps = 0;
    for (Light* l : world.FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled() && l->type != LightType::Directional) ++lamps;
    WindowRunOptions options;
    options.maxFrames = kFrames;
    std::string error;
    const auto start = Clock::now();
    if (!RunWindowed(world, options, error)) {
        std::printf("No window (%s): run it under a display, e.g. xvfb-run -a -s \"-screen 0 1280x720x24\"\n", error.c_str());
        return false;
    }
    msPerFrame = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames;
    // A scenario switch, as the weather makes one when the scene opens.
    if (auto* switcher = world.FindObjectOfType<LightingScenarioSwitcher>()) {
        const auto t0 = Clock::now();
        for (int i = 0; i < 100; ++i) switcher->StartLighting(i % 4);
        std::printf("scenario switch          %8.4f ms\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / 100);
    }
    return true;
}

}  // namespace

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    Settings::Install(SettingsStore::InMemory());
    scenes::RegisterAll();
    for (int level : {1, 2}) {
        double ms = 0;
        int lamps = 0;
        if (!Run(level, ms, lamps)) return 1;
        std::printf("city at night, level %d   %8.2f ms a frame (%d lamps lit, shadow map %s)\n", level, ms, lamps,
                    level == 1 ? "1024" : "2048");
    }
    return 0;
}

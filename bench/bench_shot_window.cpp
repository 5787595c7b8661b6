// The longest frame of the city in a 1280x720 window while photo mode's shutter runs,
// beside the longest of as many frames just before it (run it under Xvfb for Mesa's
// software renderer). The shot's own work (the capture, then the PNG a second later) lands
// in single frames; this shows how much longer those are than the city's ordinary worst.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Gallery.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"
#include "scenes/SceneCatalog.h"
#include "world/TakeAscreenShot.h"

#include <filesystem>
#include <unistd.h>

using namespace tolvan;
using Clock = std::chrono::steady_clock;

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    Settings::Install(SettingsStore::InMemory());
    const auto pictures = std::filesystem::temp_directory_path() / ("tolvan-bench-shot-" + std::to_string(::getpid()));
    Gallery::SetPicturesFolderOverride(pictures);
    World world(5);
    scenes::RegisterAll();
    world.System<PhysicsWorld>();
    world.System<RenderSystem>();
    world.LoadSceneNow("FreeRoaming");

    constexpr long kSettle = 120, kWindow = 200;  // frames before measuring; frames in each span
    long frame = 0;
    double before = 0, during = 0;
    bool shot = false;
    auto last = Clock::now();
    WindowRunOptions options;
    options.maxFrames = kSettle + 2 * kWindow;
    options.perFrame = [&] {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        ++frame;
        if (frame > kSettle && frame <= kSettle + kWindow) before = std::max(before, ms);
        if (frame > kSettle + kWindow) during = std::max(during, ms);
        if (frame == kSettle + kWindow && !shot) {
            if (auto* shutter = world.FindObjectOfType<TakeAscreenShot>()) {
                shutter->WaitTime = 0.1f;  // the capture and the save fall inside the span
                shutter->Shoot();
                shot = true;
            }
        }
    };
    std::string error;
    if (!RunWindowed(world, options, error)) {
        std::printf("No window (%s): run it under a display, e.g. xvfb-run -a -s \"-screen 0 1280x720x24\"\n", error.c_str());
        return 1;
    }
    std::printf("longest frame, city alone        %8.1f ms\n", before);
    std::printf("longest frame, while a shot runs %8.1f ms%s\n", during, shot ? "" : " (no shutter in the scene)");
    std::filesystem::remove_all(pictures);
    return 0;
}

// How long the player waits: from the start to the first menu frame, and from pressing
// race in the menu to the first frame of the race. Headless always; in a window too when
// a display is there (xvfb-run -a -s "-screen 0 1280x720x24" ./build/bench/bench_menu).
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "menus/MenuManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"
#include "race/RaceManager.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

bool RaceIsUp(World& world, const std::string& track) {
    return world.activeScene().name() == track && Vrak::RaceManager::instance;
}

// Presses race on the free first track of the menu; the track's scene name.
std::string PressRace() {
    auto* hub = Vrak::MenuManager::instance.get();
    if (!hub || hub->menuTracks.empty()) return {};
    hub->TrackSelect();
    hub->Play();
    return hub->menuTracks[static_cast<size_t>(hub->trackIndex)].sceneName;
}

void Headless() {
    constexpr float dt = 1.0f / 60.0f;
    for (int run = 0; run < 3; ++run) {
        Settings::Install(SettingsStore::InMemory());
        auto start = Clock::now();
        World world(1);
        if (run == 0) scenes::RegisterAll();
        world.LoadSceneNow(scenes::kMenuScene);
        world.Step(dt);
        const double toMenu = Ms(start);
        world.StepFrames(10, dt);
        start = Clock::now();
        const std::string track = PressRace();
        int frames = 0;
        while (!RaceIsUp(world, track) && frames < 600) {
            world.Step(dt);
            ++frames;
        }
        world.Step(dt);
        const double toRace = Ms(start);
        std::printf("headless %s: start to first menu frame %7.1f ms   menu to race %7.1f ms (%d frames)\n",
                    run == 0 ? "first" : "again", toMenu, toRace, frames + 1);
    }
}

void Windowed() {
    Settings::Install(SettingsStore::InMemory());
    const auto start = Clock::now();
    World world(1);
    world.LoadSceneNow(scenes::kMenuScene);
    double toMenu = -1, toRace = -1;
    long frame = 0;
    Clock::time_point pressed;
    std::string track;
    WindowRunOptions options;
    options.maxFrames = 400;
    options.perFrame = [&] {
        ++frame;
        if (frame == 2 && toMenu < 0) toMenu = Ms(start);  // the first frame was drawn
        if (frame == 30) {
            pressed = Clock::now();
            track = PressRace();
        }
        if (!track.empty() && toRace < 0 && RaceIsUp(world, track)) toRace = Ms(pressed);
    };
    std::string error;
    if (!RunWindowed(world, options, error)) {
        std::printf("window: none (%s)\n", error.c_str());
        return;
    }
    std::printf("window:         start to first menu frame %7.1f ms   menu to race %7.1f ms\n", toMenu, toRace);
}

}  // namespace

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    Headless();
    Windowed();
    return 0;
}

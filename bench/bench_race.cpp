// Whole headless races: a 6-car, 3-lap race on every track with the autopilot driving the
// player's car. Prints simulated seconds per wall second, the game's own cost per frame
// (the frame less the physics steps) and the ratio of a whole frame to its physics alone.
#include <chrono>
#include <cstdio>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/Autopilot.h"
#include "scenes/HeadlessRace.h"
#include "scenes/SceneCatalog.h"

using namespace tolvan;
using Clock = std::chrono::steady_clock;

namespace {

// Times the physics step by standing on both sides of it in the system order.
double physicsSeconds = 0;
Clock::time_point physicsStart;
struct BeforePhysics : WorldSystem {
    explicit BeforePhysics(World&) {}
    int order() const override { return -101; }
    void FixedStep(float) override { physicsStart = Clock::now(); }
};
struct AfterPhysics : WorldSystem {
    explicit AfterPhysics(World&) {}
    int order() const override { return -99; }
    void FixedStep(float) override { physicsSeconds += std::chrono::duration<double>(Clock::now() - physicsStart).count(); }
};

}  // namespace

int main() {
    Log::SetQuiet(true);
    Resources::Initialise();
    std::printf("%-8s %10s %12s %14s %14s %8s\n", "track", "sim s", "sim/wall", "frame us", "game us/frame", "frame/phys");
    for (const char* name : {"Portio", "Ovalis", "Montep", "Drifta", "Chrono"}) {
        const std::string track = name;
        Settings::Install(SettingsStore::InMemory());
        World world(1);
        scenes::RegisterAll();
        world.System<BeforePhysics>();
        world.System<PhysicsWorld>();
        world.System<AfterPhysics>();
        scenes::RaceOptions options;
        options.track = track;
        options.raceType = "Circuit";
        options.laps = 3;
        options.opponents = 5;
        std::string error;
        scenes::WriteHandOffKeys(options, error);
        world.LoadSceneNow(track);
        physicsSeconds = 0;
        const float dt = 1.0f / 60.0f;
        long frames = 0;
        bool fitted = false;
        auto start = Clock::now();
        for (; frames < 60L * 60 * 10; ++frames) {
            world.Step(dt);
            auto* race = Vrak::RaceManager::instance.get();
            if (race && race->_PlayerCar && !fitted) {
                race->_PlayerCar->AddComponent<scenes::Autopilot>();
                fitted = true;
            }
            if (race && race->_PlayerCar)
                if (auto* s = race->_PlayerCar->GetComponent<Vrak::Statistics>(); s && (s->finishedRace || s->knockedOut)) break;
        }
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        double sim = world.timeAsDouble();
        double frameUs = wall / static_cast<double>(frames) * 1e6;
        double physicsUs = physicsSeconds / static_cast<double>(frames) * 1e6;
        std::printf("%-8s %10.1f %11.0fx %14.1f %14.1f %8.2f\n", track.c_str(), sim, sim / wall, frameUs, frameUs - physicsUs,
                    physicsUs > 0 ? frameUs / physicsUs : 0.0);
    }
    return 0;
}

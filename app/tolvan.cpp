// The game. Headless runs step the world with a fixed frame time, so the same
// command line (and seed) always plays out the same way.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <cstdio>
#include <thread>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"
#include "scenes/FreeRoamRun.h"
#include "scenes/HeadlessRace.h"
#include "scenes/SceneCatalog.h"

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }
}  // namespace

int main(int argc, char** argv) {
    using namespace tolvan;
    CLI::App app{"Tolvan, a car racing game"};
    bool headless = false, version = false, race = false, reverse = false;
    std::string sceneName, dataDir, screenshot;
    int frames = -1;
    double seconds = -1;
    double frameTime = 1.0 / 60.0;
    uint64_t seed = 1;
    scenes::RaceOptions raceOptions;
    std::string raceType, difficulty, car;
    int laps = -1, opponents = -1;
    app.add_flag("--version", version, "Print the version and exit");
    app.add_flag("--headless", headless, "Run without a window, stepping a fixed frame time");
    app.add_option("--scene", sceneName, "Scene to open first");
    auto* framesOpt = app.add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", seconds, "Stop after this much game time")->check(CLI::NonNegativeNumber)->excludes(framesOpt);
    app.add_option("--frame-time", frameTime, "Seconds per frame when headless")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Seed of the world's random generator");
    app.add_option("--data", dataDir, "Folder of the saved settings (default $TOLVAN_DATA or $XDG_DATA_HOME/tolvan)");
    app.add_option("--screenshot", screenshot, "With a window and --frames: save the last frame as this PNG");
    bool fullscreen = false;
    app.add_flag("--fullscreen", fullscreen, "Fill the screen");
    app.add_flag("--race", race, "Run one race from the stored race settings (or the options below) and print the results");
    app.add_option("--track", raceOptions.track, "Track scene of the race");
    app.add_option("--race-type", raceType, "Circuit, LapKnockout, TimeTrial, SpeedTrap, Checkpoints, Elimination or Drift");
    app.add_option("--laps", laps, "Laps (1 to 5 in the menus)")->check(CLI::Range(1, 1000));
    app.add_option("--opponents", opponents, "Computer drivers (0 to 5)")->check(CLI::Range(0, 5));
    app.add_option("--difficulty", difficulty, "Easy, Medium or Hard");
    app.add_flag("--reverse", reverse, "Drive the track the other way");
    app.add_option("--car", car, "Player car name under PlayerVehicles/");
    app.add_flag("--autopilot", raceOptions.autopilot, "Let the player's car drive itself");
    app.add_flag("--online", raceOptions.online,
                 "Race other players in a room of the room server ($TOLVAN_ROOMS, else one started on loopback)");
    CLI11_PARSE(app, argc, argv);

    if (version) {
        std::printf("tolvan %s\n", TOLVAN_VERSION);
        return 0;
    }

    auto folder = Settings::DataFolder(dataDir);
    Settings::Install(SettingsStore::Open(folder / "settings.db"));
    Resources::Initialise(argv[0]);

    World world(seed);
    scenes::RegisterAll();

    if (race) {
        if (!raceType.empty()) raceOptions.raceType = raceType;
        if (!difficulty.empty()) raceOptions.difficulty = difficulty;
        if (!car.empty()) raceOptions.car = car;
        if (laps > 0) raceOptions.laps = laps;
        if (opponents >= 0) raceOptions.opponents = opponents;
        if (reverse) raceOptions.reverse = true;
        if (!raceOptions.track.empty() && !World::HasScene(raceOptions.track)) {
            Log::Errorf("Unknown track \"{}\"", raceOptions.track);
            return 2;
        }
        std::string error;
        if (!scenes::WriteHandOffKeys(raceOptions, error)) {
            Log::Errorf("Bad race option: {}", error);
            return 2;
        }
        raceOptions.frameTime = static_cast<float>(frameTime);
        if (seconds > 0) raceOptions.maxSeconds = seconds;
        scenes::RaceResult result = scenes::RunRace(world, raceOptions);
        Settings::Flush();
        return result.ended() ? 0 : 1;
    }

    if (sceneName.empty()) sceneName = scenes::StartScene();
    std::optional<scenes::FreeRoamRun> freeRoam;  // the city, alone or through its room
    if (scenes::IsFreeRoamScene(sceneName) && World::HasScene(sceneName)) {
        freeRoam.emplace(world, scenes::FreeRoamOptions{sceneName, raceOptions.online, raceOptions.autopilot});
    } else if (sceneName.empty()) {
        Log::Info("No scenes are registered: running an empty scene");
    } else if (!World::HasScene(sceneName)) {
        Log::Errorf("Unknown scene \"{}\"", sceneName);
        return 2;
    } else {
        world.LoadSceneNow(sceneName);
    }

    long limit = frames >= 0 ? frames : seconds >= 0 ? static_cast<long>(seconds / frameTime + 0.5) : -1;
    if (!headless) {
        WindowRunOptions wo;
        wo.maxFrames = limit;
        wo.screenshot = screenshot;
        wo.fullscreen = fullscreen;
        std::string error;
        if (RunWindowed(world, wo, error)) {
            Settings::Flush();
            return 0;
        }
        Log::Errorf("No window can be opened ({}). Without a display, run with --headless.", error);
        return 1;
    }

    const float dt = static_cast<float>(frameTime);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    auto start = std::chrono::steady_clock::now();
    long done = 0;
    for (; (limit < 0 || done < limit) && !stopRequested; ++done) {
        world.Step(dt);
        // Without a limit the game runs at its own pace until it is stopped; other players live in real time.
        if (limit < 0 || raceOptions.online) std::this_thread::sleep_until(start + std::chrono::duration<double>(frameTime * (done + 1)));
    }
    Log::Infof("Ran {} frames ({:.2f} s of game time) in scene \"{}\"", done, world.timeAsDouble(), world.activeScene().name());
    Settings::Flush();
    return 0;
}

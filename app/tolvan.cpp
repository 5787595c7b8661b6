// The game. Headless runs step the world with a fixed frame time, so the same
// command line (and seed) always plays out the same way.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "scenes/SceneCatalog.h"

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }
}  // namespace

int main(int argc, char** argv) {
    using namespace tolvan;
    CLI::App app{"Tolvan, a car racing game"};
    bool headless = false;
    bool version = false;
    std::string sceneName;
    std::string dataDir;
    int frames = -1;
    double seconds = -1;
    double frameTime = 1.0 / 60.0;
    uint64_t seed = 1;
    app.add_flag("--version", version, "Print the version and exit");
    app.add_flag("--headless", headless, "Run without a window, stepping a fixed frame time");
    app.add_option("--scene", sceneName, "Scene to open first");
    auto* framesOpt = app.add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", seconds, "Stop after this much game time")
        ->check(CLI::NonNegativeNumber)
        ->excludes(framesOpt);
    app.add_option("--frame-time", frameTime, "Seconds per frame when headless")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Seed of the world's random generator");
    app.add_option("--data", dataDir, "Folder of the saved settings (default $TOLVAN_DATA or $XDG_DATA_HOME/tolvan)");
    CLI11_PARSE(app, argc, argv);

    if (version) {
        std::printf("tolvan %s\n", TOLVAN_VERSION);
        return 0;
    }

    auto folder = Settings::DataFolder(dataDir);
    Settings::Install(SettingsStore::Open(folder / "settings.db"));
    Resources::Initialise(argv[0]);

    if (!headless) {
        Log::Info("This build has no window yet; running headless");
        headless = true;
    }

    World world(seed);
    scenes::RegisterAll();
    if (sceneName.empty()) sceneName = scenes::StartScene();
    if (sceneName.empty()) {
        Log::Info("No scenes are registered: running an empty scene");
    } else if (!World::HasScene(sceneName)) {
        Log::Errorf("Unknown scene \"{}\"", sceneName);
        return 2;
    } else {
        world.LoadSceneNow(sceneName);
    }

    const float dt = static_cast<float>(frameTime);
    long limit = frames >= 0 ? frames : seconds >= 0 ? static_cast<long>(seconds / frameTime + 0.5) : -1;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    auto start = std::chrono::steady_clock::now();
    long done = 0;
    for (; (limit < 0 || done < limit) && !stopRequested; ++done) {
        world.Step(dt);
        // Without a limit the game runs at its own pace until it is stopped.
        if (limit < 0) std::this_thread::sleep_until(start + std::chrono::duration<double>(frameTime * (done + 1)));
    }
    Log::Infof("Ran {} frames ({:.2f} s of game time) in scene \"{}\"", done, world.timeAsDouble(),
               world.activeScene().name());
    Settings::Flush();
    return 0;
}

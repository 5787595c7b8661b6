// The game. Headless runs step the world with a fixed frame time, so the same
// command line (and seed) always plays out the same way.
#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/LaunchOptions.h"
#include "platform/assets/Resources.h"
#include "platform/backend/BackendClient.h"
#include "platform/core/Log.h"
#include "common/KeyKinds.h"
#include "common/Keys.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "world/PoliceManager.h"
#include "world/RandomWeather.h"
#include "platform/window/GameWindow.h"
#include "common/OptionKeys.h"
#include "platform/net/Reachability.h"
#include "platform/services/Browser.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ScreenCapture.h"
#include "platform/script/ScriptRunner.h"
#include "scenes/Autopilot.h"
#include "social/friends/CorvinCacheController.h"
#include "scenes/DevScenes.h"
#include "scenes/FreeRoamRun.h"
#include "scenes/HeadlessRace.h"
#include "scenes/LazerRaceRun.h"
#include "scenes/LazerRaceScene.h"
#include "scenes/RaceRoomTransit.h"
#include "scenes/TransitRun.h"
#include "scenes/SceneCatalog.h"

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }
}  // namespace

int main(int argc, char** argv) {
    using namespace tolvan;
    app::LaunchOptions options;
    if (auto status = app::ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *status;
    std::string sceneName = options.sceneName;
    scenes::RaceOptions& raceOptions = options.raceOptions;

    if (options.version) {
        std::printf("tolvan %s\n", TOLVAN_VERSION);
        return 0;
    }

    auto folder = Settings::DataFolder(options.dataDir);
    Settings::Install(SettingsStore::Open(folder / "settings.db"));
    Resources::Initialise(argv[0]);

    const uint64_t seed = app::WorldSeed(options);
    if (seed != app::kHeadlessSeed && !options.seed) Log::Infof("World seed {} (--seed {} plays this run again)", seed, seed);
    // The account client's threads and an embedded server end once the world has gone, on
    // every way out, before the libraries' statics they still use are destroyed.
    struct BackendTeardown {
        ~BackendTeardown() { backend::Backend::ResetDefaultInstance(); }
    } backendTeardown;
    World world(seed);
    RandomWeather::developerState = options.weather;
    PoliceManager::developerHeat = options.heat;
    scenes::RegisterAll();
    // Accounts: the given backend, or one on loopback with its data beside the settings.
    if (!options.backendAddress.empty()) backend::Backend::SetServerAddress(options.backendAddress);
    backend::Backend::SetEmbeddedDataFolder(folder / "backend");
    Corvin::CorvinCacheController::SetDataFolder(folder);  // the friends' avatars, beside the settings
    ScreenCapture::SetFolder(folder);  // the developer captures land beside the settings
    world.System<backend::BackendSystem>();

    // A script and the --set values are read whole before anything runs, so a mistake in
    // either stops the game before its first frame.
    const script::ReadContext readContext{[](const std::string& scene) { return World::HasScene(scene); }, &Vrak::Keys::KindOf};
    std::vector<script::Assignment> sets;
    for (const std::string& text : options.sets) {
        std::string error;
        std::optional<script::Assignment> a = script::ReadAssignment(text, readContext, error);
        if (!a) {
            Log::Errorf("Bad --set {}: {}", text, error);
            return 2;
        }
        sets.push_back(std::move(*a));
    }
    std::optional<script::Script> script;
    if (!options.scriptFile.empty()) {
        std::string error;
        script = script::ReadFile(options.scriptFile, readContext, error);
        if (!script) {
            std::cerr << error << '\n';
            return 2;
        }
    }
    // --set wins over whatever the other options stored.
    auto applySets = [&sets]() {
        for (const script::Assignment& a : sets) {
            if (auto* i = std::get_if<int>(&a.value)) Settings::SetInt(a.key, *i);
            else if (auto* f = std::get_if<float>(&a.value)) Settings::SetFloat(a.key, *f);
            else Settings::SetString(a.key, std::get<std::string>(a.value));
        }
    };
    script::ScriptRunner* runner = nullptr;
    if (script) {
        runner = &world.System<script::ScriptRunner>();
        runner->Start(std::move(*script));
    }
    auto scriptStatus = [&runner](int otherwise) { return runner && runner->exitStatus() ? *runner->exitStatus() : otherwise; };

    if (options.race) {
        if (!raceOptions.track.empty() && !World::HasScene(raceOptions.track)) {
            Log::Errorf("Unknown track \"{}\"", raceOptions.track);
            return 2;
        }
        std::string error;
        if (!scenes::WriteHandOffKeys(raceOptions, error)) {
            Log::Errorf("Bad race option: {}", error);
            return 2;
        }
        if (options.headless || raceOptions.online) {
            applySets();
            scenes::RaceResult result = scenes::RunRace(world, raceOptions);
            if (runner && runner->exitStatus()) return *runner->exitStatus();
            if (!result.saved) {
                // The last attempt decides the word printed: nothing reaches the file after it.
                if (!Settings::Store().Close()) {
                    std::printf("The results of this race are not saved: the settings file %s could not be written\n",
                                Settings::Store().file().string().c_str());
                    return 3;
                }
                std::printf("The results of this race were saved late, once the settings file was free\n");
            }
            return result.ended() ? 0 : 1;
        }
        // With a window the race is played (or watched, on the autopilot) in the track's scene.
        sceneName = raceOptions.track.empty() ? scenes::StartScene() : raceOptions.track;
    }

    if (options.headless) Browser::SetLogInsteadOfOpening(true);
    // The menu's options decide whether the visit is online; a run without a window stays
    // offline unless asked, and --online asks for the auto-online option.
    Vrak::Keys::Set(Vrak::Keys::kMultiplayer, raceOptions.online ? 1 : 0);
    QualitySettings::SetNames({"Low", "Medium", "High", "Extreme"});
    app::ApplyStoredQuality();
    // The embedded room server makes a visit online only when the player asked for it.
    Network::SetEmbeddedRoomServiceWanted(raceOptions.online);
    if (raceOptions.online) Vrak::Keys::Set(Vrak::Keys::kAutoMultiplayer, 1);
    else if (options.headless) Network::SetReachabilityOverride(NetworkReachability::NotReachable);
    if (sceneName.empty()) sceneName = scenes::StartScene();
    applySets();
    if (raceOptions.autopilot) world.System<scenes::AutopilotDriver>();
    std::optional<scenes::FreeRoamRun> freeRoam;  // the city, alone or through its room
    std::optional<scenes::TransitRun> transit;    // the transit's race, its standings printed
    if ((scenes::IsFreeRoamScene(sceneName) || sceneName == scenes::kDevLobbyScene) && World::HasScene(sceneName)) {
        freeRoam.emplace(world, scenes::FreeRoamOptions{sceneName, raceOptions.online, raceOptions.autopilot});
    } else if (sceneName.empty()) {
        Log::Info("No scenes are registered: running an empty scene");
    } else if (!World::HasScene(sceneName)) {
        Log::Errorf("Unknown scene \"{}\"", sceneName);
        return 2;
    } else {
        world.LoadSceneNow(sceneName);
        if (options.headless && sceneName == scenes::kJumpToRoomScene) transit.emplace(world);
        if (options.headless && sceneName == scenes::kLazerRaceScene) scenes::WatchLazerRace(world, !runner);
    }

    const long limit = options.frames >= 0    ? static_cast<long>(options.frames)
                       : options.seconds >= 0 ? static_cast<long>(options.seconds / options.frameTime + 0.5)
                                              : -1;
    if (!options.headless) {
        WindowRunOptions wo;
        wo.maxFrames = limit;
        wo.screenshot = options.screenshot;
        wo.fullscreen = options.fullscreen;
        std::string error;
        if (RunWindowed(world, wo, error)) {
            Settings::Flush();
            return scriptStatus(0);
        }
        Log::Errorf("No window can be opened ({}). Without a display, run with --headless.", error);
        return 1;
    }

    const float dt = static_cast<float>(options.frameTime);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    auto start = std::chrono::steady_clock::now();
    long done = 0;
    for (; (limit < 0 || done < limit) && !stopRequested && !Application::quitRequested(); ++done) {
        world.Step(dt);
        // Without a limit the game runs at its own pace until it is stopped; other players live
        // in real time. A script without other players plays as fast as the machine steps.
        if ((limit < 0 && !runner) || raceOptions.online)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(options.frameTime * static_cast<double>(done + 1)));
    }
    Log::Infof("Ran {} frames ({:.2f} s of game time) in scene \"{}\"", done, world.timeAsDouble(),
               world.activeScene().name());
    Settings::Flush();
    return scriptStatus(0);
}

/*
 * Runs the options screen, the resolution panel, the data-clearing action and the online decision
 * against a test world, and checks both what lands in the settings store and what reaches the
 * screen, the quality level and the vehicle settings. In the main fixture a test writes stored
 * values first, then calls Visit(), which sets the display, builds the screen and steps time until
 * its quality routine has run. Screen, quality, reachability, vehicle settings and the quit
 * request outlive a single test, so the fixtures reset what they touch. The last group clears the
 * reachability override and lets the real decision run, once against a live room server on another
 * thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "common/OptionKeys.h"
#include "menus/ClearData.h"
#include "menus/LeaderBoard.h"
#include "menus/OptionsForAndroid.h"
#include "menus/resolutioneDPI.h"
#include "platform/engine/Application.h"
#include "platform/net/Reachability.h"
#include "platform/net/RoomServer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screen.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using Vrak::OptionsForAndroid;
namespace Keys = Vrak::Keys;

// Built around Visit(): whatever a test stores before that call is what the screen finds when it
// starts.
class Options : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    OptionsForAndroid* options = nullptr;
    Ref<SceneObject> onlineButtons;
    Ref<Vrak::LeaderBoard> leaderBoard;

    void SetUp() override {
        Screen::Reset();
        QualitySettings::Reset();
        // A fixed answer keeps these tests independent of the machine's network; tests that need
        // an online visit override it before Visit().
        Network::SetReachabilityOverride(NetworkReachability::NotReachable);
        // The instance is shared by the whole process, so skid marks or particles switched by one
        // test would otherwise leak into the next.
        VehicleSettings::Instance() = VehicleSettings{};
    }
    void TearDown() override {
        Screen::Reset();
        QualitySettings::Reset();
        Network::SetReachabilityOverride(NetworkReachability::NotReachable);
        Application::ClearQuit();
    }
    // The screen on a display of this size, after its first frame and the quality routine.
    OptionsForAndroid& Visit(int width = 1280, int height = 720) {
        // Must come before the component is added, because a first run measures this display and
        // stores it as the native size.
        Screen::SetDisplay(width, height, 96);
        SceneObject& o = world.CreateObject("Menu Manager");
        // Tests with a table call Visit() several times in one world; the fixture's pointers then
        // refer to the newest screen.
        options = &o.AddComponent<OptionsForAndroid>();
        options->ParticlesOutput = o.CreateChild("Particles").AddComponent<Text>();
        options->ContrastOutput = o.CreateChild("Contrast").AddComponent<Text>();
        options->QualityText = o.CreateChild("Quality").AddComponent<Text>();
        options->BloomOutput = o.CreateChild("Bloom").AddComponent<Text>();
        onlineButtons = world.CreateObject("Online Buttons");
        options->MultiplayerRaceButtons = onlineButtons;
        leaderBoard = world.CreateObject("Leaders").AddComponent<Vrak::LeaderBoard>();
        options->leaderBoard = leaderBoard;
        // Long enough for the first frame and for the quality routine's waits, so tests can check
        // the engine's quality level straight away.
        world.StepSeconds(0.3);
        return *options;
    }
};

TEST_F(Options, TheFirstRunMeasuresTheScreenAndRendersNoWiderThan1280) {
    struct Case {
        int width, height;
        bool factorStored;
        float factor;
        int renderW, renderH;
    } cases[] = {
        {1920, 1080, true, 1280.0f / 1920.0f, 1280, 720},
        {1280, 720, false, 1.0f, 1280, 720},
        {1024, 600, false, 1.0f, 1024, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Each case needs an empty store. With the previous case's NativeX still there, the screen
        // would take the later-visit path and ignore the new display size.
        Settings::Install(SettingsStore::InMemory());
        LogCapture log;
        Visit(c.width, c.height);
        EXPECT_EQ(Settings::GetInt("NativeX"), c.width);
        EXPECT_EQ(Settings::GetInt("NativeY"), c.height);
        // A screen no wider than 1280 runs at factor 1 and leaves the key absent. For 1920x1080
        // the factor is 1280 / 1920, and 1080 times that gives the 720 lines.
        EXPECT_EQ(Settings::HasKey("ResFactor"), c.factorStored);
        EXPECT_FLOAT_EQ(options->ResFactor, c.factor);
        EXPECT_EQ(Screen::width(), c.renderW);
        EXPECT_EQ(Screen::height(), c.renderH);
        EXPECT_TRUE(log.Contains("Saved Native Resolution: " + std::to_string(c.width) + "x" + std::to_string(c.height)));
        EXPECT_TRUE(log.Contains("Setted resolution: " + std::to_string(c.renderW) + " x " + std::to_string(c.renderH)));
        if (c.factorStored) {
            EXPECT_TRUE(log.Contains("Setted as default Resfactor: 0.6666667"));
        }
    }
}

TEST_F(Options, ALaterVisitAppliesTheStoredFactorToTheStoredNativeSize) {
    Settings::SetInt("NativeX", 1920);
    Settings::SetInt("NativeY", 1080);
    Settings::SetFloat("ResFactor", 0.5f);
    LogCapture log;
    Visit(800, 600);  // whatever the window is now
    EXPECT_TRUE(log.Contains("Loaded Native Resolution"));
    // 1920 * 0.5 = 960 and 1080 * 0.5 = 540; the 800x600 display plays no part once a native size
    // is stored.
    EXPECT_EQ(Screen::width(), 960);
    EXPECT_EQ(Screen::height(), 540);
}

TEST_F(Options, AStoredFactorOutsideTheSliderIsPulledIntoIt) {
    // NaN compares false with everything, so a plain range check can let it through. The expected
    // result is full size, factor 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float stored;
        float applied;
    } cases[] = {{0, 0.25f}, {-3, 0.25f}, {50, 1}, {nan, 1}, {0.75f, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::Install(SettingsStore::InMemory());
        Settings::SetInt("NativeX", 1280);
        Settings::SetInt("NativeY", 720);
        Settings::SetFloat("ResFactor", c.stored);
        Visit();
        EXPECT_FLOAT_EQ(options->ResFactor, c.applied);
        // The lowest factor gives 1280 * 0.25 = 320 pixels; rounding is to the nearest pixel, not
        // down.
        EXPECT_EQ(Screen::width(), static_cast<int>(std::lround(1280 * c.applied)));
    }
    int w = 0, h = 0;
    // 1 * 0.25 would round to 0, a size no screen can have, so the result is held at 1. The
    // height, 2 * 0.25 = 0.5, ends at 1 as well.
    OptionsForAndroid::RenderSize(0.25f, 1, 2, w, h);
    EXPECT_EQ(w, 1) << "never below one pixel";
    EXPECT_EQ(h, 1);
}

TEST_F(Options, TheVisitIsOnlineOnlyWithAutoOnlineAndAReachableService) {
    struct Case {
        const char* name;
        int autoOnline;
        NetworkReachability network;
        bool online;
    } cases[] = {
        {"on, local network", 1, NetworkReachability::ReachableViaLocalAreaNetwork, true},
        {"on, carrier data", 1, NetworkReachability::ReachableViaCarrierDataNetwork, true},
        {"on, no network", 1, NetworkReachability::NotReachable, false},
        {"off, network", 0, NetworkReachability::ReachableViaLocalAreaNetwork, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Install(SettingsStore::InMemory());
        Settings::SetInt("AutoMultiplayer", c.autoOnline);
        // The store is given the opposite of the expected answer, so a screen that merely kept the
        // old value fails in every case.
        Settings::SetInt("Multiplayer", 1 - c.online);  // what the last visit left must not matter
        Network::SetReachabilityOverride(c.network);
        Visit();
        EXPECT_EQ(options->Multiplayer, c.online);
        EXPECT_EQ(Settings::GetInt("Multiplayer"), c.online ? 1 : 0);
        EXPECT_EQ(onlineButtons->activeSelf(), c.online);
        // The leaderboard component is switched along with the buttons, so an offline visit leaves
        // it disabled.
        EXPECT_EQ(leaderBoard->enabled(), c.online);
    }
}

TEST_F(Options, SwitchingAutoOnlineOffWhileOnlineGoesOfflineAtOnce) {
    Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    Visit();
    // No AutoMultiplayer key was written, so this also relies on the setting being on by default.
    ASSERT_TRUE(options->Multiplayer);
    options->ChangeAutoMultiplayer();
    EXPECT_FALSE(options->Multiplayer);
    EXPECT_EQ(Settings::GetInt("Multiplayer"), 0);
    EXPECT_EQ(Settings::GetInt("AutoMultiplayer"), 0);
    EXPECT_FALSE(onlineButtons->activeSelf());
    EXPECT_FALSE(leaderBoard->enabled());
    // The second press decides again from the network, which is still reachable, without a new
    // visit.
    options->ChangeAutoMultiplayer();
    EXPECT_TRUE(options->Multiplayer) << "and back on while the service answers";
}

TEST_F(Options, AFreshInstallHasTheDocumentedDefaults) {
    // Nothing is stored beforehand, so each value below comes from the defaults for missing keys.
    Visit();
    EXPECT_FALSE(options->SkidMarks);
    EXPECT_FALSE(VehicleSettings::Instance().useSkidmarks);
    EXPECT_TRUE(VehicleSettings::Instance().useParticles);
    EXPECT_EQ(options->ParticlesOutput->text, "Low");
    EXPECT_EQ(options->QualityText->text, "Medium");
    // Level 1 is the engine index behind the label "Medium"; the labels run Low 0, Medium 1, High
    // 2.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(options->BloomOutput->text, "On");
    EXPECT_EQ(options->ContrastOutput->text, "Low");
    EXPECT_TRUE(options->RacerName);
    EXPECT_TRUE(options->AutoMultiplayer);
    EXPECT_FLOAT_EQ(options->RendDist, 1300);
    EXPECT_FLOAT_EQ(options->UIalpha, 0.8f);
}

TEST_F(Options, SteppersWrapAndEachValueReachesItsReader) {
    // 3 is the top of the particle range, so a single increase has to wrap to 0, and the decrease
    // after it has to wrap back to 3.
    Settings::SetInt("particles", 3);
    Visit();
    options->IncreaseParticles();
    EXPECT_EQ(options->Particles, 0);
    EXPECT_EQ(options->ParticlesOutput->text, "Off");
    EXPECT_EQ(Settings::GetInt("particles"), 0);
    EXPECT_FALSE(VehicleSettings::Instance().useParticles) << "no particles on the cars at 0";
    options->DecreaseParticles();
    EXPECT_EQ(options->ParticlesOutput->text, "High");
    EXPECT_TRUE(VehicleSettings::Instance().useParticles);

    options->ChangeContrastUP();  // low -> high
    options->ChangeContrastUP();  // high -> off
    EXPECT_EQ(options->ContrastOutput->text, "Off");
    // Down from off wraps to the top, the reverse of the step above.
    options->ChangeContrastDown();
    EXPECT_EQ(options->ContrastOutput->text, "High");

    options->ChangeSkid();
    EXPECT_TRUE(VehicleSettings::Instance().useSkidmarks);
    EXPECT_EQ(Settings::GetInt("skid"), 1);

    options->NextQUality();  // medium -> high
    options->NextQUality();  // high -> low
    // The choice is stored at once, 1 -> 2 -> 0, while the engine keeps level 1 until the routine
    // has finished waiting. Code that needs the level in force must ask QualitySettings, not the
    // store.
    EXPECT_EQ(Settings::GetInt("QualityLevel"), 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "the engine follows after the routine's two waits";
    world.StepSeconds(0.25);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(options->QualityText->text, "Low");
    // Back from 0 wraps to 2, the last level this screen offers.
    options->PreviousQUality();
    world.StepSeconds(0.25);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST_F(Options, AStoredQualityTheScreenDoesNotOfferAppliesNothing) {
    Settings::SetInt("QualityLevel", 7);
    // Set to 2 and not to the default 1, so a fallback to Medium would show up as a change.
    QualitySettings::SetQualityLevel(2);
    Visit();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

// Each band includes its lower edge: -6000 is already badge 1 while -6001 is still 0. The table
// holds the values on both sides of all eight edges, so a bound moved by one fails.
TEST_F(Options, TheBadgeFollowsTheReputationBands) {
    struct Case {
        int reputation, badge;
    } cases[] = {{-6001, 0}, {-6000, 1}, {-1501, 1}, {-1500, 2}, {-1, 2},     {0, 3},      {1499, 3},
                 {1500, 4},  {5999, 4},  {6000, 5},  {19999, 5}, {20000, 6}, {49999, 6}, {50000, 7},
                 {99999, 7}, {100000, 8}};
    for (const Case& c : cases) EXPECT_EQ(OptionsForAndroid::BadgeFor(c.reputation), c.badge) << c.reputation;
}

TEST_F(Options, SlidersChangeTheRunningValueAtOnceAndStoreOnlyOnSave) {
    // The default 1280 width matters here: a wider display would store ResFactor on the first run,
    // and the HasKey check below would fail before any Save().
    Visit();
    options->SetResFactor(0.5f);
    options->SetAlphaUI(0.3f);
    options->SetRendDist(600);
    // 1280 * 0.5 = 640 and 720 * 0.5 = 360, applied with no frame in between.
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    EXPECT_FALSE(Settings::HasKey("ResFactor"));
    EXPECT_FALSE(Settings::HasKey("AlphaUI"));
    EXPECT_FALSE(Settings::HasKey("RendDist"));
    options->Save();
    EXPECT_FLOAT_EQ(Settings::GetFloat("ResFactor"), 0.5f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("AlphaUI"), 0.3f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("RendDist"), 600);
}

TEST_F(Options, AStoredHelpLevelIsReadWithinTheChoosersRange) {
    struct Case {
        int stored, read;
    } cases[] = {{-3, 0}, {-1, 0}, {1, 1}, {2, 2}, {9, 2}};
    for (const Case& c : cases) {
        // Values below 0 read as 0 and values above 2 read as 2. The function is static, so no
        // screen has to be built.
        Settings::SetInt("HelpValue", c.stored);
        EXPECT_EQ(OptionsForAndroid::StoredHelpValue(), c.read) << c.stored;
    }
}

TEST_F(Options, TabsShowOneAtATime) {
    Visit();
    // Added after Visit(), so the list must be read when SetMenuOption runs and not remembered
    // from the start.
    for (int i = 0; i < 3; ++i) options->Menus.push_back(world.CreateObject("Tab " + std::to_string(i)));
    options->SetMenuOption(1);
    EXPECT_FALSE(options->Menus[0]->activeSelf());
    EXPECT_TRUE(options->Menus[1]->activeSelf());
    options->SetMenuOption(5);
    for (const auto& tab : options->Menus) EXPECT_FALSE(tab->activeSelf()) << "an index with no tab hides them all";
}

TEST(ResolutionPanel, PresetsRoundToTheNearestEvenIndexAndTheFactorScalesThem) {
    // There is no fixture here, so the test resets the screen itself at both ends.
    Screen::Reset();
    tolvan::testing::TestWorld world;
    auto& panel = world.CreateObject("Panel").AddComponent<Vrak::resolutioneDPI>();
    struct Case {
        float index;
        int width, height;
    } cases[] = {{1.4f, 800, 600}, {2.5f, 1280, 720}, {0.5f, 640, 480}, {1.5f, 1280, 720}, {3, 1280, 720}, {-1, 1280, 720}};
    // Halves go to the even neighbour: 0.5 gives preset 0 (640x480) where ordinary rounding would
    // give 1 (800x600), and 1.5 gives 2. Indexes outside the presets, 3 and -1, end at 1280x720.
    for (const Case& c : cases) {
        panel.SetRes(c.index);
        EXPECT_EQ(Screen::width(), c.width) << c.index;
        EXPECT_EQ(Screen::height(), c.height) << c.index;
    }
    // Sets a known base of 1280x720, so that the factor 0.5 must give 640x360.
    panel.SetRes(2);
    panel.SetResFactor(0.5f);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    panel.SetResFactor(0);
    EXPECT_EQ(Screen::width(), 1) << "a zero factor still leaves a pixel";
    Screen::Reset();
}

TEST(ClearDataAction, DeletesEveryKeyButNoFileAndQuits) {
    tolvan::testing::TestWorld world;
    Application::ClearQuit();
    // A picture on disk stands beside the settings, to show that deleting the keys does not reach
    // files.
    const auto folder = std::filesystem::temp_directory_path() / "tolvan-clear-data-test";
    std::filesystem::create_directories(folder);
    const auto livery = folder / "Livery0.png";
    std::ofstream(livery) << "picture";
    // A sample from different areas: money, reputation, a race key, a car colour and an option.
    // Deleting just the progress keys would leave some behind.
    for (const char* key : {"Currency", "Reputation", "Sprint", "0BodyCol", "QualityLevel"}) Settings::SetInt(key, 5);
    auto& clear = world.CreateObject("Clear").AddComponent<Vrak::ClearData>();
    clear.ConfirmAction = world.CreateObject("Confirm");
    clear.SettingsPannel = world.CreateObject("Settings");

    clear.Click();
    EXPECT_TRUE(clear.ConfirmAction->activeSelf());
    EXPECT_FALSE(clear.SettingsPannel->activeSelf());
    clear.Back();
    EXPECT_FALSE(clear.ConfirmAction->activeSelf());
    EXPECT_TRUE(clear.SettingsPannel->activeSelf());
    EXPECT_TRUE(Settings::HasKey("Currency")) << "going back deletes nothing";
    EXPECT_FALSE(Application::quitRequested());

    clear.Click();
    clear.DeleteSavegame();
    for (const char* key : {"Currency", "Reputation", "Sprint", "0BodyCol", "QualityLevel"}) EXPECT_FALSE(Settings::HasKey(key)) << key;
    EXPECT_TRUE(std::filesystem::exists(livery));
    EXPECT_TRUE(Application::quitRequested());
    // Click() had hidden this panel, so it is DeleteSavegame that shows it again.
    EXPECT_TRUE(clear.SettingsPannel->activeSelf());
    std::filesystem::remove_all(folder);
    Application::ClearQuit();
}

}  // namespace

// ---- Which room service makes a menu visit online

class RoomServiceReachability : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // The value is copied into a string, because the pointer from getenv need not survive the
        // unsetenv below. The optional keeps "not set" apart from "set to an empty string", so
        // TearDown can restore either.
        const char* was = std::getenv("TOLVAN_ROOMS");
        saved = was ? std::optional<std::string>(was) : std::nullopt;
        unsetenv("TOLVAN_ROOMS");
        // An empty optional removes the override; with a fixed answer in place the decision under
        // test would not run.
        Network::SetReachabilityOverride(std::nullopt);
    }
    void TearDown() override {
        if (saved) setenv("TOLVAN_ROOMS", saved->c_str(), 1);
        else unsetenv("TOLVAN_ROOMS");
        // This switch is process-wide too, and left on it could make a later test's visit online.
        Network::SetEmbeddedRoomServiceWanted(false);
        Network::SetReachabilityOverride(NetworkReachability::NotReachable);
        Log::SetQuiet(false);
    }
    static bool Online() { return Network::RoomServiceReachability() != NetworkReachability::NotReachable; }
    std::optional<std::string> saved;
};

TEST_F(RoomServiceReachability, NoServiceNamedIsOfflineAndOnlineAsksForTheEmbeddedOne) {
    Network::SetEmbeddedRoomServiceWanted(false);
    // With no named service and the embedded one not wanted, the answer is offline even though the
    // device has a network. The two questions are separate functions and can differ.
    EXPECT_FALSE(Online()) << "the embedded server alone, which nobody else can join, is no reason to be online";
    EXPECT_NE(Network::Reachability(), NetworkReachability::NotReachable) << "the device's own network is another matter";
    Network::SetEmbeddedRoomServiceWanted(true);  // tolvan --online
    EXPECT_TRUE(Online());
}

TEST_F(RoomServiceReachability, ANamedServiceCountsWhileItAnswers) {
    RoomServerOptions o;
    // Port 0 lets the system pick a free one; the real number is read back after Start().
    o.port = 0;
    auto server = std::make_unique<RoomServer>(o);
    ASSERT_TRUE(server->Start());
    const uint16_t port = server->port();
    std::atomic<bool> stop{false};
    // The probe in Online() runs on the test's thread, so the server has to be serviced from
    // another one or it could not answer meanwhile.
    std::thread pump([&] {
        while (!stop) server->Service(5);
    });
    setenv("TOLVAN_ROOMS", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    Network::SetEmbeddedRoomServiceWanted(false);  // a named service needs no --online
    EXPECT_TRUE(Online());
    // The thread uses the server, so it must be stopped and joined before the server is destroyed.
    stop = true;
    pump.join();
    server.reset();
    Network::SetReachabilityOverride(std::nullopt);  // probe again now
    EXPECT_FALSE(Online()) << "the named service is down";
    // The name in the environment is still set and takes precedence over the embedded service, so
    // a dead named service means offline.
    Network::SetEmbeddedRoomServiceWanted(true);
    EXPECT_FALSE(Online()) << "a named service that is down is not replaced by the embedded one";
}

TEST_F(RoomServiceReachability, TheMenuVisitFollowsTheDecision) {
    tolvan::testing::TestWorld world;
    Screen::SetDisplay(1280, 720, 96);
    Network::SetEmbeddedRoomServiceWanted(false);
    SceneObject& o = world.CreateObject("Menu Manager");
    auto& options = o.AddComponent<OptionsForAndroid>();
    // The screen needs its first frames before Multiplayer holds the decision.
    world.StepSeconds(0.3);
    EXPECT_FALSE(options.Multiplayer) << "a new player's first visit races the computer drivers";
    EXPECT_EQ(Settings::GetInt("Multiplayer"), 0);
    Screen::Reset();
}

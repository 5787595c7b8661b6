// Every shipped screen at 1280x720, walked as a player walks it: on each, no shown control,
// text or window lies on another, runs off the screen or is cut off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "menus/MenuManager.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"
#include "platform/input/Input.h"
#include "platform/net/Reachability.h"
#include "scenes/MenuScene.h"
#include "support/LayoutCheck.h"
#include "support/MenuScreens.h"
#include "support/ScreenTaps.h"
#include "support/TestWorld.h"

using namespace tolvan;
using Vrak::MenuManager;

namespace {

// Walks the menu scene by tapping widgets by path and judges each screen it arrives at. Open has
// to come first in a test, since Widget, Tap and Check work on whatever scene the world holds.
class MenuLayout : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    MenuManager* hub = nullptr;

    void SetUp() override { tolvan::testing::PrepareMenuScreens(world); }
    void TearDown() override {
        // Input and the reachability override are reached through static calls, not through the
        // world, so they would outlast this test's world and leak into the next test.
        Input::state().Reset();
        Network::SetReachabilityOverride(NetworkReachability::NotReachable);
    }
    // Loads the scene afresh, so a path of taps starts from the main panel whatever was open
    // before, and fetches the manager again because the old pointer belonged to the previous load.
    // A failed ASSERT here leaves only Open, not the test that called it.
    void Open() {
        world.LoadSceneNow(scenes::kMenuScene);
        world.StepSeconds(3.5);  // past the opening fade
        hub = MenuManager::instance.get();
        ASSERT_TRUE(hub);
    }
    SceneObject* Widget(const std::string& path) { return tolvan::testing::ShownWidget(world, "Menu UI", path); }
    // The widget is looked up at the moment of the tap, since it may be shown only because of the
    // tap before. The half second (30 frames) lets the next panel come up before the following
    // lookup.
    void Tap(const std::string& path) {
        tolvan::testing::TapWidget(world, Widget(path), path);
        world.StepSeconds(0.5);
    }
    // Waits another half second, so after a Tap a screen has had a full second to settle. The
    // problems are joined into one message, and EXPECT rather than ASSERT lets the walk go on to
    // the next screen.
    void Check(const std::string& screen) {
        world.StepSeconds(0.5);
        const auto problems = tolvan::testing::LayoutProblems(world);
        std::string all;
        for (const auto& p : problems) all += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << screen << ":" << all;
    }
};

struct Screen {
    const char* name;
    // Tapped in order, each path relative to "Menu UI". An empty list judges the main panel
    // itself.
    std::vector<const char*> taps;  // from the menu's main panel
};

TEST_F(MenuLayout, EveryMenuAndGarageScreenReadsCleanly) {
    // Each row spells out its whole way, because nothing is carried over from the row before. A
    // path listed twice is tapped twice: "Performance Tuning/Next Level" moves two levels on.
    const Screen screens[] = {
        {"main panel", {}},
        {"car selection", {"Main Panel/Cars Button"}},
        {"a locked car", {"Main Panel/Cars Button", "Next Arrow"}},
        {"its purchase prompt", {"Main Panel/Cars Button", "Next Arrow", "Vehicle Select Panel/Buy Button"}},
        {"track selection", {"Main Panel/Race Button"}},
        {"a locked track", {"Main Panel/Race Button", "Next Arrow"}},
        {"customisation", {"Main Panel/Cars Button", "Vehicle Select Panel/Customize Button"}},
        {"garage", {"Main Panel/Cars Button", "Vehicle Select Panel/Customize Button", "Customize Panel/Garage Button"}},
        {"performance shop",
         {"Main Panel/Cars Button", "Vehicle Select Panel/Customize Button", "Customize Panel/Garage Button",
          "Tuning Menu/Performance Button"}},
        {"performance shop, a level for sale",
         {"Main Panel/Cars Button", "Vehicle Select Panel/Customize Button", "Customize Panel/Garage Button",
          "Tuning Menu/Performance Button", "Performance Tuning/Next Level", "Performance Tuning/Next Level"}},
        {"body-kit shop, a part for sale",
         {"Main Panel/Cars Button", "Vehicle Select Panel/Customize Button", "Customize Panel/Garage Button",
          "Tuning Menu/Body Kit Button", "Body Tuning/Next Category", "Body Tuning/Next Part"}},
        {"body-kit shop",
         {"Main Panel/Cars Button", "Vehicle Select Panel/Customize Button", "Customize Panel/Garage Button",
          "Tuning Menu/Body Kit Button"}},
        {"stance editor",
         {"Main Panel/Cars Button", "Vehicle Select Panel/Customize Button", "Customize Panel/Garage Button",
          "Tuning Menu/Stance Button"}},
        {"paint shop",
         {"Main Panel/Cars Button", "Vehicle Select Panel/Customize Button", "Customize Panel/Garage Button",
          "Tuning Menu/Paint Button"}},
        {"settings", {"Top Bar/Settings Button"}},
        {"options, graphics", {"Top Bar/Settings Button", "Settings Panel/Options Button"}},
        {"options, game",
         {"Top Bar/Settings Button", "Settings Panel/Options Button", "Settings Panel/Options Screen/GAME Tab Button"}},
        {"options, online",
         {"Top Bar/Settings Button", "Settings Panel/Options Button", "Settings Panel/Options Screen/ONLINE Tab Button"}},
        {"options, data",
         {"Top Bar/Settings Button", "Settings Panel/Options Button", "Settings Panel/Options Screen/DATA Tab Button"}},
        {"options, saved",
         {"Top Bar/Settings Button", "Settings Panel/Options Button", "Settings Panel/Options Screen/Save Button"}},
        {"leaderboard", {"Top Bar/Settings Button", "Settings Panel/Leaderboard Button"}},
        {"laser race", {"Main Panel/Laser Race Button"}},
        {"credits", {"Top Bar/Credits Button"}},
        {"social, offline", {"Main Panel/Social Button"}},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        Open();
        // The break below leaves only the inner loop. This flag then keeps Check from judging the
        // screen where the walk got stuck under the name of one it never reached.
        bool reached = true;
        for (const char* tap : s.taps) {
            if (!Widget(tap)) {
                // A non-fatal failure, so a missing widget costs this row only and the remaining
                // rows are still walked.
                ADD_FAILURE() << s.name << ": no \"" << tap << "\" on the way";
                reached = false;
                break;
            }
            Tap(tap);
        }
        if (reached) Check(s.name);
    }
}

TEST_F(MenuLayout, TheFirstVisitsPopUpsReadCleanly) {
    // The key has to go before Open, so that the menu loads with no reward day stored. The same
    // order holds for the tutorial's key below.
    Settings::DeleteKey("RewardDay");
    Open();
    Check("the day's jackpot");
    Settings::DeleteKey("Tutorial");
    Open();
    Check("the first visit's tutorial");
}

TEST_F(MenuLayout, AnOnlineVisitsRoomListReadsCleanly) {
    // Both the network's answer and the stored choice are set before the menu loads, so the visit
    // is online from its first frame.
    Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    Settings::SetInt("Multiplayer", 1);
    Open();
    // Fatal, because the tap on the list's close button further down needs the list to be shown.
    ASSERT_TRUE(Widget("Room List")) << "the online visit shows its rooms";
    Check("the room list");
    Tap("Room List/Close Button");
    // Closing the room list uncovers the track selection, judged here while still online; the
    // table above judges it offline.
    Check("track selection online");
}

}  // namespace

// ---- The start-up screens and the race's HUD

class SceneLayout : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 60.0f};

    void SetUp() override {
        Log::SetQuiet(true);
        tolvan::testing::PrepareMenuScreens(world);
    }
    void TearDown() override {
        Input::state().Reset();
        Network::SetReachabilityOverride(NetworkReachability::NotReachable);
        Log::SetQuiet(false);
    }
    // Unlike the menu's Check this one steps no time, so a caller must first let its screen settle
    // for as long as that screen needs.
    void Check(const std::string& screen) {
        const auto problems = tolvan::testing::LayoutProblems(world);
        std::string all;
        for (const auto& p : problems) all += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << screen << ":" << all;
    }
    void StepUntil(const std::function<bool()>& done, double seconds) {
        // Counts frames at the world's 60 a second, so 10 seconds is at most 600 steps. The
        // condition is tested before each step, and one that already holds costs no frame. Running
        // out of time is not reported: the Check that follows sees whatever is on screen.
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) world.StepFrame();
    }
};

TEST_F(SceneLayout, TheStartUpScreensReadCleanly) {
    world.LoadSceneNow("Developer Message");
    world.StepSeconds(1.2);
    Check("the developer message");
    world.LoadSceneNow("Intro");
    world.StepSeconds(1);
    // Proves that the expected control is up, so that a clean layout is not merely that of a
    // screen which never appeared.
    EXPECT_TRUE(tolvan::testing::ShownWidget(world, "UI", "Intro UI/Skip Intro"));
    Check("the intro and its skip switch");
    // Set before the scene loads, and left on for the profile form that follows; TearDown takes it
    // back.
    Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    world.LoadSceneNow("Video Offer");
    world.StepSeconds(1);
    EXPECT_TRUE(tolvan::testing::ShownWidget(world, "UI", "Offer"));
    Check("the video offer");
    Settings::DeleteKey("ProfileStatus");
    world.LoadSceneNow("Profile");
    world.StepSeconds(1);
    EXPECT_TRUE(tolvan::testing::ShownWidget(world, "UI", "Form/Driver License"));
    Check("the profile form");
    // The welcome is reached through this button, so it is judged only when the form shows it.
    if (auto* done = tolvan::testing::ShownWidget(world, "UI", "Form/Driver License/Done")) {
        tolvan::testing::TapWidget(world, done, "Done");
        world.StepSeconds(0.5);
        Check("the welcome");
    }
}

TEST_F(SceneLayout, TheRaceHudReadsCleanlyFromTheGridToTheResults) {
    // The race's settings are stored before the track loads, because the scene is built and
    // started from them.
    Vrak::Keys::Set(Vrak::Keys::kRaceType, Vrak::RaceType::Circuit);
    Vrak::Keys::Set(Vrak::Keys::kLaps, 1);
    Vrak::Keys::Set(Vrak::Keys::kOpponents, 3);
    Vrak::Keys::Set(Vrak::Keys::kTrailerMode, 1);
    world.LoadSceneNow("Ovalis");
    world.StepFrames(2);
    Vrak::RaceManager* race = Vrak::RaceManager::instance.get();
    Vrak::RaceUI* ui = Vrak::RaceUI::instance.get();
    // Both pointers are dereferenced from here to the end, so a missing one ends the test.
    ASSERT_TRUE(race && ui);
    Check("the loading and the grid");
    StepUntil([&] { return race->raceStarted; }, 10);
    world.StepSeconds(3);
    Check("racing");
    race->PauseRace();
    world.StepFrames(2);
    Check("paused");
    // The same call that paused the race resumes it; the finish below is meant to happen in a
    // running race.
    race->PauseRace();
    world.StepFrames(2);
    // Ends the race through the player's own statistics instead of driving the lap. The change to
    // Complete may take some frames, so it is waited for, up to 5 seconds (300 frames).
    race->_PlayerCar->GetComponent<Vrak::Statistics>()->FinishRace();
    StepUntil([&] { return race->_raceState == Vrak::RaceState::Complete; }, 5);
    world.StepSeconds(1);
    Check("the results");
    if (Transform* replay = ui->raceCompletePanel->transform().Find("View Replay Button")) {
        tolvan::testing::TapWidget(world, &replay->gameObject(), "View Replay Button");
        world.StepSeconds(1);
        Check("the replay");
    }
}

TEST_F(SceneLayout, TheOtherScenesReadCleanlyAsTheyOpen) {
    for (const char* scene : {"FreeRoaming", "MagazineCover", "OlderGarage", "OlderMenu", "Easter", "PlayerPicker", "Title",
                              "City11", "Drifta", "Montep", "Chrono", "Portio"}) {
        SCOPED_TRACE(scene);
        world.LoadSceneNow(scene);
        // Six seconds is 360 frames, and nothing is tapped: only what a scene shows by itself is
        // judged.
        world.StepSeconds(6);
        Check(scene);
    }
}

/*
 * Runs the game's start-up scenes frame by frame, from the start scene to the profile form, the
 * first race or the menu. RunUntil steps the world until a named scene is active and can record
 * the route, while Press works the buttons under the object named UI. Stored settings such as
 * SkipIntro, ProfileStatus and PlayerName decide how far a start goes by itself, so tests write
 * them before loading the first scene.
 */
#include <gtest/gtest.h>

#include "menus/MenuManager.h"
#include "menus/PreIntroScript.h"
#include "menus/ProfileCreatorScene.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/net/Reachability.h"
#include "platform/services/Calendar.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "social/profile/PellumManager.h"
#include "support/MenuScreens.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

class StartupChain : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 30.0f};

    void SetUp() override {
        Resources::Initialise();
        scenes::RegisterAll();
        // Input state is shared between tests, so it is cleared both before and after each one.
        Input::state().Reset();
        // Network reachability is pinned to not reachable, so the route does not depend on the
        // machine running the test.
        Network::SetReachabilityOverride(NetworkReachability::NotReachable);
        EventSystem::Of(world).SetScreenSize({1280, 720});
        tolvan::testing::MarkMenuPopupsSeen();
    }
    void TearDown() override { Input::state().Reset(); }

    // Steps until the named scene is the active one, recording every scene passed through.
    bool RunUntil(const std::string& scene, double seconds, std::vector<std::string>* passed = nullptr) {
        // The world steps 1/30 of a second at a time, so 20 seconds allow 600 frames.
        for (int frame = 0; frame < seconds * 30; ++frame) {
            const std::string& now = world.activeScene().name();
            // A name is added only when it differs from the last one, so a scene lasting many
            // frames appears once, while one entered again later appears again. Recording comes
            // before the comparison, so the target scene is in the list too.
            if (passed && (passed->empty() || passed->back() != now)) passed->push_back(now);
            if (now == scene) return true;
            world.StepFrame();
        }
        // The last step may have been the one that reached the scene, so it is checked once more.
        return world.activeScene().name() == scene;
    }
    // The path is looked up below the object named UI, and the button must be visible in the
    // hierarchy before it is pressed. One frame follows so that the press can take effect.
    void Press(const std::string& path) {
        Transform* t = world.Find("UI") ? world.Find("UI")->transform().Find(path) : nullptr;
        ASSERT_TRUE(t && t->gameObject().activeInHierarchy()) << path << " is not on screen";
        t->gameObject().GetComponent<Button>()->Press();
        world.StepFrame();
    }
};

TEST_F(StartupChain, OneProfileManagerComesThroughTheChainAndStaysOneInTheMenu) {
    // With a profile already stored and the intro skipped, the chain reaches the menu with no
    // button pressed.
    Settings::SetInt("SkipIntro", 1);
    Settings::SetInt("ProfileStatus", 1);
    Settings::SetString("PlayerName", "Ines");
    world.LoadSceneNow(scenes::StartScene());
    ASSERT_TRUE(RunUntil(scenes::kMenuScene, 20));
    world.StepFrames(3);
    // Passing true counts switched-off managers too, so a hidden duplicate would be noticed.
    auto managers = [&] { return world.FindObjectsOfType<Pellum::PellumManager>(true).size(); };
    EXPECT_EQ(managers(), 1u);
    auto first = Pellum::PellumManager::Instance();
    // The menu made again (a log-out reloads it) finds the manager it was handed.
    world.LoadSceneNow(scenes::kMenuScene);
    world.StepFrames(3);
    EXPECT_EQ(managers(), 1u);
    EXPECT_EQ(Pellum::PellumManager::Instance().get(), first.get());
}

TEST_F(StartupChain, AFirstStartGoesThroughTheChainToTheProfileAndTheFirstRace) {
    const std::string first = scenes::StartScene();
    ASSERT_NE(first, scenes::kMenuScene);
    world.LoadSceneNow(first);
    std::vector<std::string> passed;
    ASSERT_TRUE(RunUntil("Profile", 30, &passed));
    // The whole list is compared, so a scene added, dropped or moved in the chain fails here.
    EXPECT_EQ(passed, (std::vector<std::string>{"Startup", "Developer Message", "Intro", "Showcase", "Video Offer", "Profile"}));
    world.StepFrames(2);
    auto* profile = FindObjectOfType<Vrak::ProfileCreatorScene>();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(profile->canvas->activeSelf());
    profile->NameInput->SetText("Ines");
    Press("Form/Driver License/Done");
    Press("Form/Welcome/First Race");
    ASSERT_TRUE(RunUntil("City11", 10));
    EXPECT_EQ(Settings::GetString("PlayerName"), "Ines");
    EXPECT_EQ(Settings::GetInt("ProfileStatus", 0), 1);

    // Later starts, with the intro switched off, pass the form and land in the menu.
    Settings::SetInt("SkipIntro", 1);
    world.LoadSceneNow(scenes::StartScene());
    // RunUntil appends to the list, so the first start's route has to be cleared out.
    passed.clear();
    ASSERT_TRUE(RunUntil(scenes::kMenuScene, 20, &passed));
    // The profile scene is still entered, but with ProfileStatus stored as 1 the start leaves it
    // without a press.
    EXPECT_TRUE(std::find(passed.begin(), passed.end(), "Profile") != passed.end());
    world.StepFrames(3);
    EXPECT_TRUE(Vrak::MenuManager::instance);
}

// Every start goes through these screens: they print errors only for real errors (the
// showcase car once looked up the race's input manager outside any race).
TEST_F(StartupChain, AFirstStartLogsNoErrorOrWarningOnTheWayToTheProfile) {
    // The capture opens before the first load so that lines logged while that scene is built are
    // seen as well.
    LogCapture log;
    world.LoadSceneNow(scenes::StartScene());
    ASSERT_TRUE(RunUntil("Profile", 30));
    // One more second lets the profile scene itself run and log.
    world.StepSeconds(1);
    for (const LogLine& line : log.lines())
        EXPECT_TRUE(line.level != LogLevel::Error && line.level != LogLevel::Warning) << line.text;
}

TEST_F(StartupChain, TheShowcaseCarIsAStandingPlayerCar) {
    world.LoadSceneNow("Showcase");
    world.StepFrame();
    auto* intro = FindObjectOfType<Vrak::PreIntroScript>();
    ASSERT_TRUE(intro && intro->showcaseCar);
    EXPECT_FALSE(intro->showcaseCar->GetComponent<VehicleController>()->canControl);
    // Each name must resolve to a registered player vehicle template, not only the car on show.
    for (const std::string& car : intro->CarNames) EXPECT_TRUE(World::HasTemplate("PlayerVehicles/" + car)) << car;
    EXPECT_EQ(intro->CarNames.size(), 9u);
}

}  // namespace

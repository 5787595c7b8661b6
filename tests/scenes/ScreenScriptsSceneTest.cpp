// The small screen scripts where the player meets them: the title screen's START, the
// intro's tap, the menu's credits panel with its songs and links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/Music.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"
#include "platform/net/Reachability.h"
#include "platform/render/Screen.h"
#include "platform/services/Browser.h"
#include "platform/services/Calendar.h"
#include "platform/ui/Button.h"
#include "platform/ui/DevGui.h"
#include "platform/ui/EventSystem.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenScripts.h"
#include "support/MenuScreens.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

class ScreenScriptScenes : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 30.0f};
    // One entry per launch: the program first, then its arguments.
    std::vector<std::vector<std::string>> opened;

    void SetUp() override {
        Log::SetQuiet(true);
        Resources::Initialise();
        scenes::RegisterAll();
        Input::state().Reset();
        Screen::Reset();
        Network::SetReachabilityOverride(NetworkReachability::NotReachable);
        EventSystem::Of(world).SetScreenSize({1280, 720});
        tolvan::testing::MarkMenuPopupsSeen();
        // The lambda captures the fixture, so TearDown has to take it out again before the fixture
        // is destroyed.
        Browser::SetLauncherOverride([this](const std::vector<std::string>& command) {
            opened.push_back(command);
            return true;
        });
    }
    void TearDown() override {
        Browser::SetLauncherOverride(nullptr);
        Application::SetTargetFrameRate(-1);
        Screen::Reset();
    }
    // Steps until the scene is active, at 30 frames to the second to match the world's step, so 5
    // seconds is at most 150 frames. The name is noted before it is compared, so the target ends
    // the passed list, and a scene that stays for many frames is listed once. The last line
    // catches a scene reached by the final step.
    bool RunUntil(const std::string& scene, double seconds, std::vector<std::string>* passed = nullptr) {
        for (int frame = 0; frame < seconds * 30; ++frame) {
            const std::string& now = world.activeScene().name();
            if (passed && (passed->empty() || passed->back() != now)) passed->push_back(now);
            if (now == scene) return true;
            world.StepFrame();
        }
        return world.activeScene().name() == scene;
    }
    // The ASSERT leaves only this helper, not the calling test. The frame stepped after the press
    // lets the screen react before the caller looks at it.
    void Press(const std::string& name) {
        SceneObject* o = world.Find(name);
        ASSERT_TRUE(o && o->activeInHierarchy()) << name << " is not on screen";
        o->GetComponent<Button>()->Press();
        world.StepFrame();
    }
};

TEST_F(ScreenScriptScenes, TheTitleScreensStartOpensTheMainSceneAndTheStartUpChain) {
    world.LoadSceneNow(scenes::kTitleScene);
    world.StepFrame();
    const DevGuiCommand* start = nullptr;
    // The commands come from the frame just stepped. The pointer goes into that list, so it is
    // used before the world steps again.
    for (const auto& c : EventSystem::Of(world).devGui().commands())
        if (c.text == "START") start = &c;
    ASSERT_NE(start, nullptr);
    EXPECT_FLOAT_EQ(start->rect.x, 133);
    const Vec2 centre = start->rect.center();
    // The button's rect counts y down from the top and the click counts it up from the bottom,
    // hence the flip by the screen height given in SetUp: a centre at y 200 is clicked at 520.
    UiInput::Click({centre.x, 720 - centre.y});
    std::vector<std::string> passed;
    ASSERT_TRUE(RunUntil("Developer Message", 5, &passed));
    // The whole path is compared, so a scene left out, added or reached in another order fails
    // even when the chain ends in the right place.
    EXPECT_EQ(passed, (std::vector<std::string>{"Title", "MainScena", "Startup", "Developer Message"}));
    // The chain's first scene keeps the screen awake at 60 frames a second.
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(ScreenScriptScenes, ATapOnTheIntroShowsLoadingAndLeavesForTheShowcase) {
    Settings::SetInt("SkipIntro", 0);
    world.LoadSceneNow("Intro");
    world.StepFrames(3);
    SceneObject* loading = world.Find("Loading");
    // Find passes over inactive objects, so a null result here means hidden and not necessarily
    // absent.
    EXPECT_EQ(loading, nullptr) << "hidden until the tap";
    Press("Tap Area");
    ASSERT_NE(world.Find("Loading"), nullptr);
    EXPECT_EQ(world.Find("Hint"), nullptr);
    EXPECT_TRUE(RunUntil("Showcase", 2));
}

TEST_F(ScreenScriptScenes, TheMenusCreditsPlayASongOpenALinkAndCloseBackToTheHub) {
    world.LoadSceneNow(scenes::kMenuScene);
    world.StepFrames(3);
    SceneObject* hubPanel = world.Find("Main Panel");
    ASSERT_NE(hubPanel, nullptr);
    Press("Credits Button");
    ASSERT_NE(world.Find("Credits Panel"), nullptr);
    EXPECT_EQ(world.Find("Main Panel"), nullptr);
    EXPECT_EQ(world.Find("Currency"), nullptr);

    Press("Song 2");
    auto* music = world.FindObjectOfType<Vrak::Music>();
    ASSERT_NE(music, nullptr);
    ASSERT_FALSE(music->RacingClips.empty());
    // The song buttons do not count within RacingClips: the second button plays the first racing
    // clip.
    EXPECT_EQ(music->Source->clip, music->RacingClips.front());
    EXPECT_TRUE(music->Source->isPlaying());

    Press("Link 1");
    // Stops the test unless exactly one link was opened, since the next lines index into that
    // entry.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].front(), "xdg-open");
    EXPECT_TRUE(opened[0][1].starts_with("https://"));

    Press("Close Button");
    EXPECT_EQ(world.Find("Credits Panel"), nullptr);
    EXPECT_NE(world.Find("Main Panel"), nullptr);
    EXPECT_NE(world.Find("Currency"), nullptr);
}

}  // namespace

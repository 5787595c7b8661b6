// The older garage and older menu scenes as shipped: every screen in place, and a car
// worked on here wears the same stored setup the current garage reads.
#include <gtest/gtest.h>

#include "garage/CarRepairSystem.h"
#include "garage/CarSelector.h"
#include "garage/ChangeColor.h"
#include "garage/DetailsTuning1.h"
#include "garage/PerformanceTuning.h"
#include "garage/TuningController.h"
#include "menus/Options.h"
#include "menus/RaceSelection.h"
#include "menus/Test.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/OlderGarageScene.h"
#include "scenes/SceneCatalog.h"
#include "support/ScreenTaps.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// Drives the two older scenes through their "UI" canvas. Taps land at screen positions, so SetUp
// fixes the screen size before a scene is loaded, and scenes are registered first because the
// tests load them by name.
class OlderScenes : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 60.0f};

    void SetUp() override {
        Resources::Initialise();
        scenes::RegisterAll();
        Input::state().Reset();
        EventSystem::Of(world).SetScreenSize({1280, 720});
    }
    // The options test changes the resolution, so the screen is put back along with the input and
    // does not leak into the next test.
    void TearDown() override {
        Input::state().Reset();
        Screen::Reset();
    }

    SceneObject* Widget(const std::string& path) { return tolvan::testing::ShownWidget(world, "UI", path); }
    void Tap(const std::string& path) { tolvan::testing::TapWidget(world, Widget(path), path); }
    std::string TextOf(const std::string& path) {
        SceneObject* o = Widget(path);
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "<none>";
    }
};

TEST_F(OlderScenes, TheGaragePlacesEveryScreenOnTheSelectorsObject) {
    ASSERT_TRUE(World::HasScene(scenes::kOlderGarageScene));
    world.LoadSceneNow(scenes::kOlderGarageScene);
    world.StepFrames(3);
    SceneObject* screens = world.Find("Older Garage");
    ASSERT_TRUE(screens);
    auto* selector = screens->GetComponent<Vrak::CarSelector>();
    ASSERT_TRUE(selector);
    ASSERT_EQ(selector->car.size(), 8u);
    for (const auto& car : selector->car) EXPECT_TRUE(car.carObj) << car.name << " has a model";
    // The models are there from the start, and choosing a car is a matter of which one is active:
    // car 0 shows while car 1 exists but stays hidden.
    EXPECT_TRUE(selector->car[0].carObj->activeInHierarchy());
    EXPECT_FALSE(selector->car[1].carObj->activeInHierarchy());
    auto* kit = screens->GetComponent<Vrak::TuningController>();
    ASSERT_TRUE(kit);
    // Two parts are the least that leave a choice, the stock one and one to buy.
    EXPECT_GE(kit->PartCount(0), 2);
    EXPECT_GE(kit->PartCount(6), 2);
    auto* colour = screens->GetComponent<Vrak::ChangeColor>();
    // The order of the && terms matters: the size is tested before element 0 is read.
    ASSERT_TRUE(colour && colour->Mat.size() == 8u && colour->Mat[0] && colour->Nmat[0]);
    EXPECT_FALSE(colour->Livery.empty());
    ASSERT_TRUE(screens->GetComponent<Vrak::CarRepairSystem>());
    ASSERT_TRUE(screens->GetComponent<Vrak::PerformanceTuning>());
    ASSERT_TRUE(screens->GetComponent<Vrak::DetailsTuning1>());
    EXPECT_EQ(TextOf("Top Bar/Money/Amount"), "50000 $");
    EXPECT_EQ(TextOf("Car Panel/Car Name"), "Tolvan Sprint");
}

TEST_F(OlderScenes, ABumperBoughtAndFittedHereIsTheOneTheCarWears) {
    world.LoadSceneNow(scenes::kOlderGarageScene);
    world.StepFrames(3);
    Tap("BODY KIT Tab");
    EXPECT_EQ(TextOf("Body Kit Panel/Category"), "FRONT BUMPER");
    EXPECT_EQ(TextOf("Body Kit Panel/Locked"), "Unlocked");  // the stock bumper
    Tap("Body Kit Panel/Next Part");
    EXPECT_EQ(TextOf("Body Kit Panel/Locked"), "Locked");
    Tap("Body Kit Panel/Buy Button");
    Tap("Body Kit Panel/Fit Button");
    // Fitting and owning are stored apart. The first key starts with the car's index and holds the
    // number of the fitted part; the second names the car, the slot and the part, and holds 1 once
    // it is bought.
    EXPECT_EQ(Settings::GetInt("0FrontBumperSelected", -1), 1);
    EXPECT_EQ(Settings::GetInt("DefaultCar_FrontBumper_1", 0), 1);
    // The fallback equals the starting money, so a purchase that stored nothing would fail this
    // strict comparison.
    EXPECT_LT(Settings::GetInt("Money", 50000), 50000);

    // The next car: the body-kit screen follows the selector.
    Tap("Next Car");
    // One more frame lets the body-kit screen take over the selector's new index.
    world.StepFrame();
    auto* kit = world.Find("Older Garage")->GetComponent<Vrak::TuningController>();
    EXPECT_EQ(kit->TuningCarSelected, 1);
    // The bumper fitted to car 0 does not carry over: car 1 has its own selection, still at the
    // stock part.
    EXPECT_EQ(kit->FrontBumperSelected, 0);
}

TEST_F(OlderScenes, ANotEnoughMoneyPanelComesAndGoes) {
    // Set before the scene loads, and too little for the next car, so the purchase is refused.
    Settings::SetInt("Money", 100);
    world.LoadSceneNow(scenes::kOlderGarageScene);
    world.StepFrames(3);
    Tap("Next Car");
    Tap("Car Panel/Buy Button");
    ASSERT_TRUE(Widget("Not Money"));
    // The blur is switched by enabling its Graphic, so the test reads that flag and not whether
    // the object is shown.
    EXPECT_TRUE(world.Find("UI")->transform().Find("Blur")->gameObject().GetComponent<Graphic>()->enabled());
    Tap("Not Money/Ok Button");
    EXPECT_FALSE(Widget("Not Money"));
    EXPECT_FALSE(world.Find("UI")->transform().Find("Blur")->gameObject().GetComponent<Graphic>()->enabled());
    // A refused purchase takes nothing. The fallback of -1 tells a missing key from a real
    // balance.
    EXPECT_EQ(Settings::GetInt("Money", -1), 100);
}

TEST_F(OlderScenes, TheMenuHoldsTheShopsAndTheOptions) {
    ASSERT_TRUE(World::HasScene(scenes::kOlderMenuScene));
    world.LoadSceneNow(scenes::kOlderMenuScene);
    world.StepFrames(3);
    SceneObject* screens = world.Find("Older Menu");
    ASSERT_TRUE(screens);
    auto* tracks = screens->GetComponent<Vrak::RaceSelection>();
    ASSERT_TRUE(tracks && screens->GetComponent<Vrak::Test>() && screens->GetComponent<Vrak::Options>());
    ASSERT_FALSE(tracks->track.empty());
    // A shop entry has to name a registered scene, or its track could not be loaded.
    for (const auto& t : tracks->track) EXPECT_TRUE(World::HasScene(t.SceneName)) << t.SceneName;
    EXPECT_EQ(TextOf("Top Bar/Money/Amount"), "50000 $");
    EXPECT_EQ(TextOf("Track Shop/Track Name"), tracks->track[0].name);
    Tap("Options Button");
    ASSERT_TRUE(Widget("Options"));
    Tap("Options/RESOLUTION Up");
    EXPECT_EQ(TextOf("Options/RESOLUTION Value"), "800x600");
    // The setting holds the position in the list of resolutions, not the size: one step up from 0
    // stores 1, shown as 800x600.
    EXPECT_EQ(Settings::GetInt("Resolution", -1), 1);
    Tap("Options/Back Button");
    EXPECT_FALSE(Widget("Options"));
}

}  // namespace

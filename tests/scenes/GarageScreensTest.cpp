/*
 * Walks the built menu scene the way a player would, by taps and keys, through the body,
 * performance, paint and stance shops of the garage. The fixture loads the scene and keeps a
 * pointer to the menu hub, whose script fields give the tests the live shop objects behind the
 * widgets. The first three tests tap from the main panel to the garage, work a shop, then compare
 * its fields with the shown widgets or the car model, and purchases with the stored settings. The
 * last test skips that path: it reads the loaded components directly and reports them as a table
 * of named checks.
 */
#include <gtest/gtest.h>

#include "platform/services/Calendar.h"

#include <string>

#include "garage/VrakBodyTuning.h"
#include "garage/LoadNeon.h"
#include "garage/VrakDetailsTuning.h"
#include "garage/VrakPerformanceTuning.h"
#include "garage/VrakPaintTuning.h"
#include "menus/MenuCamera.h"
#include "menus/LoadREP.h"
#include "menus/MenuManager.h"
#include "menus/Music.h"
#include "menus/OptionsForAndroid.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Dropdown.h"
#include "menus/Quit.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "race/PlayerData.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/MenuScreens.h"
#include "support/ScreenTaps.h"
#include "support/TestWorld.h"
#include "world/MobileSetBehaviuorVC.h"

using namespace tolvan;
using Vrak::MenuManager;

namespace {

// Each test gets a fresh fixture, so the scene is loaded again and a shop starts from its loaded
// state, not from where another test left it.
class GarageScreens : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    // Borrowed from the menu's shared instance; the fixture doesn't own it, and it is null until
    // SetUp has loaded the scene.
    MenuManager* hub = nullptr;

    // The screens are prepared before the scene loads, and a few frames run before the hub is
    // read. A failed assertion here makes the test framework skip the test body, so the tests use
    // hub without checking it again.
    void SetUp() override {
        tolvan::testing::PrepareMenuScreens(world);
        world.LoadSceneNow(scenes::kMenuScene);
        world.StepFrames(3);
        hub = MenuManager::instance.get();
        ASSERT_TRUE(hub);
    }
    // The input state is shared beyond this fixture, so it is reset to keep one test's keys out of
    // the next.
    void TearDown() override { Input::state().Reset(); }

    // Gives null for a widget that isn't shown, which is how the tests below check that a page or
    // section is hidden. Paths start below the "Menu UI" object.
    SceneObject* Widget(const std::string& path) { return tolvan::testing::ShownWidget(world, "Menu UI", path); }
    void Tap(const std::string& path) { tolvan::testing::TapWidget(world, Widget(path), path); }
    // Takes two frames: one sees the key go down, the next sees it released. Without the second
    // frame, pressing the same key twice in a row could look like one long hold.
    void Press(KeyCode key) {
        Input::state().PressKey(key);
        world.StepFrame();
        Input::state().ReleaseKey(key);
        world.StepFrame();
    }
    // Reads the part's own switch, not whether its parents are on. A missing car or a path that
    // matches nothing counts as inactive, so a misnamed part fails the check instead of crashing
    // the test.
    bool Active(SceneObject* car, const std::string& path) {
        const Transform* t = car ? car->transform().Find(path) : nullptr;
        return t && t->gameObject().activeSelf();
    }
};

TEST_F(GarageScreens, TheCustomiseButtonLeadsToShopsThatChangeTheShownCar) {
    Tap("Main Panel/Cars Button");
    Tap("Vehicle Select Panel/Customize Button");
    Tap("Customize Panel/Garage Button");
    ASSERT_EQ(hub->state, MenuManager::State::TuningMenu);

    Tap("Tuning Menu/Body Kit Button");
    auto& body = *hub->bodyScript;
    EXPECT_TRUE(body.Activate);
    // The first car in the hub's list is the one whose parts the shop is expected to change.
    SceneObject* model = hub->menuVehicles[0].vehicle.get();
    // Five steps of one category each, from 0 to 5; the assertion after the loop stops the test if
    // the shop began elsewhere, since the part checks below would then look at the wrong category.
    for (int k = 0; k < 5; ++k) Tap("Body Tuning/Next Category");  // to the spoilers
    ASSERT_EQ(body.CategorySelected, 5);
    EXPECT_FLOAT_EQ(hub->CamManager->velY, body.CategoryViews[5].pitch) << "the camera frames the spoiler";
    // Two steps from part 0 reach part 2, the number that both the model's part name and the
    // stored selection are compared with.
    Tap("Body Tuning/Next Part");
    Tap("Body Tuning/Next Part");
    EXPECT_TRUE(Active(model, "Body/Spoiler_2")) << "browsing shows the part at once";
    // Taken just before the purchase. The check asks that the balance drops, not by how much, so a
    // change of price doesn't break it.
    const int before = Vrak::PlayerData::currency;
    Tap("Body Tuning/Buy Button");
    EXPECT_LT(Vrak::PlayerData::currency, before);
    EXPECT_EQ(Settings::GetInt("0SpoilerSelected"), 2);

    // Escape leaves the shop, not the garage.
    Press(KeyCode::Escape);
    EXPECT_FALSE(body.Activate);
    EXPECT_EQ(hub->state, MenuManager::State::TuningMenu);
    EXPECT_TRUE(Active(model, "Body/Spoiler_2")) << "the fitted part stays";

    // The performance shop with keys: the first row opens it.
    Press(KeyCode::Return);
    auto& perf = *hub->performanceScript;
    ASSERT_TRUE(perf.Activate);
    Press(KeyCode::DownArrow);  // the level row
    // Right moves the shown level from 0 to 1. The stored level is checked after Return on the buy
    // row, so browsing and buying are tested as separate steps.
    Press(KeyCode::RightArrow);
    EXPECT_EQ(perf.ShownLevel(), 1);
    Press(KeyCode::DownArrow);  // the buy button
    Press(KeyCode::Return);
    EXPECT_EQ(Settings::GetInt("0_EngineLevelSelected_"), 1);
    Press(KeyCode::Escape);
    EXPECT_FALSE(perf.Activate);
}

// Steps through all the categories and looks for the same four controls in each, so a control that
// is missing at home and one that shows up elsewhere both fail.
TEST_F(GarageScreens, ThePaintShopShowsEachSectionsControlsInItsCategoryOnly) {
    Tap("Main Panel/Cars Button");
    Tap("Vehicle Select Panel/Customize Button");
    Tap("Customize Panel/Garage Button");
    Tap("Tuning Menu/Paint Button");
    auto& paint = *hub->paintScript;
    ASSERT_EQ(paint.CategorySelected, VrakPaintTuning::BodyColour);
    ASSERT_EQ(paint.Panels.size(), static_cast<size_t>(VrakPaintTuning::kCategories));
    struct Control {
        const char* path;
        int category;
    };
    // Two neon rows are listed on purpose of coverage: both must appear together in the neon
    // category, while the body and livery controls are gone.
    const Control controls[] = {{"Paint Tuning/Section Body/Finish Tab", VrakPaintTuning::BodyColour},
                                {"Paint Tuning/Section Livery/Remove Livery Button", VrakPaintTuning::LiveryCategory},
                                {"Paint Tuning/Section Neon/Next Shape", VrakPaintTuning::NeonCategory},
                                {"Paint Tuning/Section Neon/NEON PULSE Row", VrakPaintTuning::NeonCategory}};
    for (int c = 0; c < VrakPaintTuning::kCategories; ++c) {
        ASSERT_EQ(paint.CategorySelected, c);
        // Compares two yes/no answers: found, and belongs here. In the livery category the remove
        // button must be found and the other three must be null.
        for (const Control& k : controls) EXPECT_EQ(Widget(k.path) != nullptr, k.category == c) << k.path << " in category " << c;
        // Also tapped after the last category, so the loop makes as many steps as there are
        // categories and the final tap must lead back to the first.
        Tap("Paint Tuning/Next Category");
    }
    EXPECT_EQ(paint.CategorySelected, VrakPaintTuning::BodyColour) << "the arrows wrap";
}

TEST_F(GarageScreens, TheStanceEditorsPagesAndHandlingPresetAnswerKeysAndStoreOnApply) {
    Tap("Main Panel/Cars Button");
    Tap("Vehicle Select Panel/Customize Button");
    Tap("Customize Panel/Garage Button");
    Tap("Tuning Menu/Stance Button");
    auto& stance = *hub->detailsScript;
    ASSERT_TRUE(stance.Activate);
    ASSERT_EQ(stance.panels.size(), 2u);
    ASSERT_TRUE(stance.behaviour && stance.behaviour->drop) << "the hub's preset selector shows its preset on the editor's chooser";
    EXPECT_TRUE(Widget("Details Tuning/Wheels Page/FRONT CAMBER Row/Slider"));
    EXPECT_FALSE(Widget("Details Tuning/Handling Page/Handling")) << "the second page is hidden until turned to";
    EXPECT_EQ(stance.behaviourValue, 1) << "the chooser starts from the stored preset";

    // Keys: the first row turns the page, then down to the chooser and right picks the next preset.
    Press(KeyCode::DownArrow);
    Press(KeyCode::UpArrow);
    Press(KeyCode::Return);
    EXPECT_EQ(stance.panelIndex, 1);
    EXPECT_FALSE(Widget("Details Tuning/Wheels Page/FRONT CAMBER Row/Slider"));
    ASSERT_TRUE(Widget("Details Tuning/Handling Page/Handling"));
    for (int k = 0; k < 3; ++k) Press(KeyCode::DownArrow);  // height, steering, the chooser
    Press(KeyCode::RightArrow);
    EXPECT_EQ(stance.behaviourValue, 2);
    // The fallback of 1 equals the starting preset, so this holds whether the key is absent or
    // still stores 1; a preview that wrote 2 would fail.
    EXPECT_EQ(Settings::GetInt("0_MobileBehaviour", 1), 1) << "choosing is a preview until the stance is stored";
    // With three presets, the step after 2 is 0.
    Press(KeyCode::RightArrow);
    EXPECT_EQ(stance.behaviourValue, 0) << "the presets wrap";

    // Buying stores the stance and the chosen preset; the page wraps back to the first.
    Tap("Details Tuning/Buy Button");
    EXPECT_EQ(Settings::GetInt("0_MobileBehaviour"), 0);
    EXPECT_EQ(Settings::GetInt("DefaultCar_UnlockedDetails"), 1);
    // The editor is opened afresh from the tuning menu after the purchase. It is expected to keep
    // its page, so one turn takes index 1 to 0 of two pages; had it started again at page 0, the
    // turn would give 1.
    Tap("Tuning Menu/Stance Button");
    Tap("Details Tuning/Next Page Button");
    EXPECT_EQ(stance.panelIndex, 0);
    EXPECT_TRUE(Widget("Details Tuning/Wheels Page/REAR TRACK Row/Slider"));
}

// Guards the wiring of the built scene: lists with the right number of entries, references that
// are set, and components on the objects that need them.
TEST_F(GarageScreens, TheShippedMenuFillsEveryShopListAndPlacesItsComponents) {
    auto& paint = *hub->paintScript;
    auto& stance = *hub->detailsScript;
    const size_t cars = hub->menuVehicles.size();
    // With a single car, a list holding one shared entry would pass the per-car size checks below,
    // so more than one is required.
    ASSERT_GT(cars, 1u);
    // Unlike Widget, this doesn't ask whether the object is shown, so it can reach panels that
    // start hidden.
    auto on = [&](const char* path) -> SceneObject* {
        Transform* t = world.Find("Menu UI") ? world.Find("Menu UI")->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    };
    // The glow's own switch must match the car's visibility: on for a shown car, off for a hidden
    // one. A car without the component or its glow object fails the whole check.
    auto neonOnEveryCar = [&] {
        for (auto& v : hub->menuVehicles) {
            auto* n = v.vehicle ? v.vehicle->GetComponent<::Neon>() : nullptr;
            if (!n || !n->neon) return false;
            // A hidden car's glow comes on as the car first shows.
            if (v.vehicle->activeInHierarchy() != n->neon->activeSelf()) return false;
        }
        return true;
    };
    auto jingle = [&] {
        SceneObject* panel = on("Loading Panel");
        auto* j = panel ? panel->GetComponent<Vrak::LoadVolumeLoading>() : nullptr;
        return j && j->Source && j->clips.size() == 2 && j->clips[0] && j->clips[1];
    };
    auto quitKey = [&] {
        SceneObject* b = on("Main Panel/Quit Button");
        auto* q = b ? b->GetComponent<Vrak::Quit>() : nullptr;
        return q && q->esc == KeyCode::F10;
    };
    auto coverOffer = [&] {
        auto* rep = world.FindObjectOfType<Vrak::LoadREP>(true);
        return rep && rep->LoadPannel && rep->loadingBar && !rep->LoadPannel->activeSelf() && rep->RepGoal > 0;
    };
    auto* options = hub->OptionsScript.get();
    // The buttons' visibility must equal the online flag, so the check is valid in either mode.
    auto onlineButtons = [&] {
        return options && options->MultiplayerRaceButtons &&
               options->MultiplayerRaceButtons->activeSelf() == options->Multiplayer &&
               options->MultiplayerRaceButtons->transform().Find("Rooms Button");
    };
    auto* songs = world.FindObjectOfType<Vrak::MusicSelector2>(true);
    auto songChooser = [&] {
        return songs && songs->Source && songs->Source->volume == 0 && songs->TuningMusic.size() == 2 &&
               songs->SongNameText && world.FindObjectOfType<Vrak::MusicSelectorChangeSection>(true);
    };
    // One track at a time: the music player is muted only while the chosen songs are heard.
    auto oneTrack = [&] {
        auto* music = Vrak::Music::instance.get();
        if (!songs || !music || !music->Source || music->Source->mute) return false;
        world.FindObjectOfType<Vrak::MusicSelectorChangeSection>(true)->ChangeVolume(0.5f);
        world.StepFrame();
        const bool quiet = music->Source->mute;
        world.FindObjectOfType<Vrak::MusicSelectorChangeSection>(true)->ChangeVolume(0);
        world.StepFrame();
        return quiet && !music->Source->mute;
    };
    // Each category's picture is a drawn one, and after every arrow press the shop shows
    // the current one between its neighbours, wrapping at the ends.
    auto categoryPictures = [&](auto& shop, size_t categories, auto next) {
        const auto& list = shop.CategoryImage;
        if (list.size() != categories) return false;
        for (const Sprite& s : list)
            if (!s.texture || s.texture->width() < 32) return false;
        if (!shop.CategoryImageUI || !shop.NextCategoryImageUI || !shop.PreviuosCategoryImageUI) return false;
        const int first = shop.CategorySelected;
        for (size_t k = 0; k < categories; ++k) {
            (shop.*next)();
            // A negative category would turn into a huge unsigned number here, so the range test
            // that follows catches both ends before the list is indexed.
            const size_t c = static_cast<size_t>(shop.CategorySelected);
            if (c >= categories || shop.CategoryImageUI->sprite.texture != list[c].texture ||
                shop.NextCategoryImageUI->sprite.texture != list[(c + 1) % categories].texture ||
                shop.PreviuosCategoryImageUI->sprite.texture != list[(c + categories - 1) % categories].texture)
                return false;
        }
        // One press per category makes a full circle, which also leaves the shop where it was
        // found.
        return shop.CategorySelected == first;
    };
    auto& performance = *hub->performanceScript;
    auto& bodyKit = *hub->bodyScript;
    // The rows are evaluated in order while the table is built, so the song chooser is checked for
    // silence before the muting check changes its volume.
    struct Case {
        const char* what;
        bool holds;
    } cases[] = {
        {"paint: a livery per car layout", !paint._Liverys.empty()},
        {"paint: rust for every car", paint.RustyTextures.size() == cars},
        {"paint: glass decals", !paint.GlassDecals.empty()},
        {"paint: neon shapes", !paint.Shapes.empty()},
        {"paint: a section per category", paint.Panels.size() == static_cast<size_t>(VrakPaintTuning::kCategories)},
        {"paint: the body section's three pages", paint.BodyPanels.size() == 3},
        {"paint: category pictures", paint.CategoryImage.size() == static_cast<size_t>(VrakPaintTuning::kCategories)},
        {"paint: the arrows show the category pictures",
         categoryPictures(paint, VrakPaintTuning::kCategories, &VrakPaintTuning::NextTuningCategory)},
        {"performance: the arrows show the category pictures", categoryPictures(performance, 8, &VrakPerformanceTuning::NextCategory)},
        {"body kit: the arrows show the category pictures", categoryPictures(bodyKit, 8, &VrakBodyTuning::NextTuningCategory)},
        {"paint: horn and spray sources", paint.HupeSource && paint.SprayLoadSound},
        {"paint: materials for every car", paint.Mat.size() == cars && paint.Nmat.size() == cars},
        {"paint: a spray by the showroom car", world.FindObjectOfType<Spray>(true) != nullptr},
        {"stance: a record for every car", stance.car.size() == cars},
        {"stance: two pages", stance.panels.size() == 2 && stance.panels[0] && stance.panels[1]},
        {"stance: the preset chooser", stance.behaviour && stance.behaviour->drop && stance.behaviour->drop->options.size() == 3},
        {"stance: six sliders", stance.FrontCamberSlider && stance.RearCamberSlider && stance.FrontOffSetSlider &&
                                    stance.RearOffSetSlider && stance.FrontHeighSlider && stance.SteerAngleSlider},
        {"showroom: neon restarted on every car", neonOnEveryCar()},
        {"loading panel: two jingles", jingle()},
        {"main screen: F10 quits", quitKey()},
        {"main screen: the cover offer, hidden below its goal", coverOffer()},
        {"options: the driving-help chooser", options && options->HelpDrop && options->HelpDrop->options.size() == 3},
        {"options: online-only race buttons", onlineButtons()},
        {"options: the song chooser, silent at first", songChooser()},
        {"options: the song chooser silences the music player", oneTrack()},
    };
    // A failed row doesn't stop the loop, so one run names all the rows that don't hold.
    for (const Case& c : cases) EXPECT_TRUE(c.holds) << c.what;
}

}  // namespace

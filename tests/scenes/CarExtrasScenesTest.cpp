// The shipped scenes and cars carry the extras: every player car its damage pictures,
// smoke, flames, horns, lamps, calipers and aid; every driving scene the stored steering
// mode, the wreck notice and knock sounds; the paint shop every flame colour and horn.
#include <gtest/gtest.h>

#include <set>

#include "garage/PaintLoader_Net.h"
#include "garage/VrakPaintTuning.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Dropdown.h"
#include "platform/vehicle/VehicleController.h"
#include "online/FreeRoamManager.h"
#include "race/TotaledUI.h"
#include "scenes/MenuScene.h"
#include "scenes/PlayerCarTemplates.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"
#include "world/BrakeCaliper.h"
#include "world/BrakeCaliper2.h"
#include "world/CarDamage.h"
#include "world/CarHupe.h"
#include "world/CarLight.h"
#include "world/CrashSound.h"
#include "world/DriverHelper.h"
#include "world/Hupe.h"
#include "world/MobileInputTypeVC.h"
#include "world/MobileSetInputTypeVC.h"
#include "world/N2O.h"
#include "world/SetVCtoMobile.h"

using namespace tolvan;

namespace {

// Logging, resources and the scene catalogue are set up before a test spawns a car or loads a
// scene; each test then builds a TestWorld of its own.
class ShippedExtras : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Resources::Initialise();
        scenes::RegisterAll();
    }
    // HelpValue lives in the settings rather than in a world, so it would outlast the test that
    // stored it and set the aid for the next one.
    void TearDown() override { Settings::DeleteKey("HelpValue"); }
};

TEST_F(ShippedExtras, EveryPlayerCarSpawnsWithItsExtras) {
    tolvan::testing::TestWorld world(0.02f);
    // Stored before the first spawn, so the cars start with an aid level chosen; the DriverHelper
    // check further down is made under this value.
    Settings::SetInt("HelpValue", 1);
    std::set<std::string> caliperKinds;
    for (const std::string& name : scenes::RegisterPlayerCarTemplates()) {
        SCOPED_TRACE(name);
        SceneObject* car = world.Instantiate("PlayerVehicles/" + name, Vec3(0, 50, 0), Identity());
        ASSERT_NE(car, nullptr);
        world.StepFrame();
        auto* damage = car->GetComponent<CarDamage>();
        ASSERT_NE(damage, nullptr);
        EXPECT_FLOAT_EQ(damage->CarLife, 100);
        // A missing texture fails, and so does one only a single pixel wide.
        for (const auto& t : {damage->ScratchTexture1, damage->ScratchTexture2, damage->ScratchTexture3, damage->GlassScratchTexture})
            EXPECT_TRUE(t && t->width() > 1);
        EXPECT_TRUE(damage->ParticleSmoke && damage->Source && damage->SmokeSound && damage->SmokeSound->length() > 0.5f);
        EXPECT_TRUE(damage->paintPartsManaher);
        auto* controller = car->GetComponent<VehicleController>();
        auto* n2o = car->GetComponent<N2O>();
        ASSERT_NE(n2o, nullptr);
        // The N2O is tied to the controller's exhaust: as many particle systems as flames, and the
        // same source object, compared by pointer rather than by content.
        EXPECT_EQ(n2o->Particles.size(), controller->exhaustFlames.size());
        EXPECT_EQ(n2o->Source.get(), controller->backfireSource.get());
        auto* horn = car->GetComponent<CarHupe>();
        ASSERT_NE(horn, nullptr);
        // A horn is chosen by its index in clips, so a list shorter than the names would leave a
        // choice with no sound.
        EXPECT_EQ(horn->clips.size(), CarHupe::HornClipNames().size());
        for (const auto& clip : horn->clips) EXPECT_TRUE(clip && clip->length() > 0.3f);
        auto* lights = car->GetComponentInChildren<CarLight>();
        ASSERT_NE(lights, nullptr);
        EXPECT_TRUE(lights->HeadLight && lights->HeadLightOff && lights->BrakeLight && lights->ReverseLight);
        ASSERT_TRUE(lights->Spot);
        // The lamps are searched with inactive objects included, so both are found whether the
        // headlights are on or off.
        EXPECT_EQ(lights->Spot->GetComponentsInChildren<Light>(true).size(), 2u);
        EXPECT_EQ(lights->Spot->GetComponentInChildren<Light>(true)->type, LightType::Spot);
        const auto pivots = car->GetComponentsInChildren<BrakeCaliper>();
        const auto cambers = car->GetComponentsInChildren<BrakeCaliper2>();
        // Only the sum of the two kinds is fixed: 4 and 0, 0 and 4 or 2 and 2 would pass.
        EXPECT_EQ(pivots.size() + cambers.size(), 4u) << "a caliper at each wheel";
        for (auto* c : pivots) EXPECT_TRUE(c->enabled() && c->newPivot);
        // A car with at least one BrakeCaliper is filed as pivot; camber is recorded just for a
        // car that has none.
        caliperKinds.insert(pivots.empty() ? "camber" : "pivot");
        EXPECT_NE(car->GetComponent<DriverHelper>(), nullptr);
        // The car is destroyed and a frame stepped before the next one spawns at the same point,
        // so the two do not meet there.
        Destroy(*car);
        world.StepFrame();
    }
    EXPECT_EQ(caliperKinds, (std::set<std::string>{"camber", "pivot"})) << "each caliper kind on one car at least";
}

TEST_F(ShippedExtras, EveryDrivingSceneAppliesTheSteeringModeAndCanShowAWreck) {
    std::vector<std::string> scenes = scenes::TrackScenes();
    ASSERT_EQ(scenes.size(), 6u);
    for (const char* s : {"FreeRoaming", "LazerRaceFreeRoam", "LazerRace"}) scenes.push_back(s);
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        tolvan::testing::TestWorld world(1.0f / 30.0f);
        world.LoadSceneNow(name);
        world.StepFrames(3);
        EXPECT_EQ(world.FindObjectsOfType<MobileSetInputTypeVC>().size(), 1u);
        EXPECT_EQ(world.FindObjectOfType<SetVCtoMobile>(), nullptr) << "a phones-only switch";
        auto* notice = world.FindObjectOfType<Vrak::TotaledUI>(true);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->TotaledText && !notice->TotaledText->activeSelf() && notice->DestroyedClip);
        // Walls and posts knock on the tracks and in the city.
        if (name.rfind("LazerRace", 0) != 0) { EXPECT_FALSE(world.FindObjectsOfType<CrashSound>(true).empty()); }
        // rfind with position 0 matches a prefix, so LazerRace and LazerRaceFreeRoam are excused
        // from having knock sounds, and this loop may run zero times there; where a sound exists
        // it needs both its soft and its hard clip.
        for (auto* sound : world.FindObjectsOfType<CrashSound>(true)) ASSERT_TRUE(sound->crashsoft && sound->crashhard);
    }
}

TEST_F(ShippedExtras, TheMenuOffersEveryFlameColourAndHornAndTheSteeringChooser) {
    tolvan::testing::TestWorld world(1.0f / 30.0f);
    world.LoadSceneNow(scenes::kMenuScene);
    world.StepFrames(3);
    auto* shop = world.FindObjectOfType<VrakPaintTuning>(true);
    ASSERT_NE(shop, nullptr);
    // The size is asserted because the loop indexes nine entries; a shorter list must stop the
    // test before it is read past its end.
    ASSERT_EQ(shop->n2oCol.size(), 9u);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(shop->n2oCol[i], N2O::Palette()[i]);
    EXPECT_EQ(shop->HupeClips, CarHupe::HornClips()) << "the horns in the cars' order";
    ASSERT_TRUE(shop->HupeSource);
    EXPECT_NE(shop->HupeSource->GetComponent<Clacson>(), nullptr) << "H plays the horn shown";
    auto* chooser = world.FindObjectOfType<MobileInputTypeVC>(true);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->drop);
    EXPECT_EQ(chooser->drop->options.size(), 3u);
    EXPECT_EQ(world.FindObjectOfType<SetVCtoMobile>(true), nullptr);
}

TEST_F(ShippedExtras, InTheCityTheAidIsGoneAndLeavesTheSteeringHelpersAsTheCarHasThem) {
    // The city's car with the aid chosen and without it: the same helper strengths.
    float strengths[2][2] = {};
    // Dividing by 2 turns the levels 0 and 2 into the rows 0 and 1 of the table.
    for (int level : {0, 2}) {
        tolvan::testing::TestWorld world(1.0f / 30.0f);
        Settings::SetInt("HelpValue", level);
        world.LoadSceneNow("FreeRoaming");
        // Two seconds of game time let the manager spawn its car and the car start up before the
        // strengths are read.
        world.StepSeconds(2);
        auto* manager = world.FindObjectOfType<FreeRoamManager>();
        ASSERT_TRUE(manager && manager->PlayerCar);
        EXPECT_EQ(manager->PlayerCar->GetComponent<DriverHelper>(), nullptr);
        const auto* car = manager->PlayerCar->GetComponent<VehicleController>();
        // Copied out as plain floats because the car goes with its world at the end of each pass.
        strengths[level / 2][0] = car->steerHelperLinearVelStrength;
        strengths[level / 2][1] = car->steerHelperAngularVelStrength;
    }
    // Equal strengths show that a stored level of 2 left no trace on the car's steering, beyond
    // the component being absent.
    EXPECT_FLOAT_EQ(strengths[1][0], strengths[0][0]);
    EXPECT_FLOAT_EQ(strengths[1][1], strengths[0][1]);
}

TEST_F(ShippedExtras, TheBonusYardsCarHasAHornOfItsOwnOnJ) {
    tolvan::testing::TestWorld world(1.0f / 30.0f);
    world.LoadSceneNow("BonusYard");
    world.StepFrames(5);
    auto* horn = world.FindObjectOfType<Hupe>();
    ASSERT_NE(horn, nullptr);
    EXPECT_EQ(horn->Key, KeyCode::J);
    EXPECT_TRUE(horn->HupeSound && horn->Source);
}

}  // namespace

// Every shipped scene that shows the world carries the graphics options on its main camera,
// with every effect wired; the showroom's is the one the options screen previews on.
#include <gtest/gtest.h>

#include "common/OptionKeys.h"
#include "menus/OptionsForAndroid.h"
#include "platform/assets/Resources.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "race/CameraManager.h"
#include "scenes/SceneCatalog.h"
#include "support/MenuScreens.h"
#include "support/TestWorld.h"
#include "scenes/MenuScene.h"
#include "world/CameraLoadOptions.h"
#include "world/RandomWeather.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {

CameraLoadOptions* MainCameraOptions(World& world) {
    for (SceneObject* o : world.FindGameObjectsWithTag("MainCamera"))
        if (auto* options = o->GetComponent<CameraLoadOptions>()) return options;
    return nullptr;
}

void ExpectEveryReference(const CameraLoadOptions& o) {
    EXPECT_TRUE(o.Bloom && o.Bloom->weather);
    EXPECT_TRUE(o.Contrast);
    EXPECT_TRUE(o.ContrastLOW);
    EXPECT_TRUE(o.SSAO);
    EXPECT_TRUE(o.MotionBlur);
    EXPECT_TRUE(o.SunShafts && o.SunShafts->sunTransform);
    EXPECT_TRUE(o.Antialiasing);
    EXPECT_TRUE(o.Fog);
    EXPECT_TRUE(o.gyroCam);
    EXPECT_EQ(o.PauseEffectsMultiplier, 3);
}

class ShippedCameraEffects : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Resources::Initialise();
        scenes::RegisterAll();
    }
    void TearDown() override {
        QualitySettings::Reset();
        RenderSettings::Reset();
    }
};

TEST_F(ShippedCameraEffects, EveryDrivingSceneWiresItsMainCamera) {
    std::vector<std::string> names = scenes::TrackScenes();
    ASSERT_EQ(names.size(), 6u);
    const size_t tracks = names.size();
    for (const char* more : {"FreeRoaming", "LazerRace", "LazerRaceFreeRoam"}) names.emplace_back(more);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        tolvan::testing::TestWorld world{1.0f / 60.0f};
        Keys::Set(Keys::kRendDist, 900.0f);
        Keys::Set(Keys::kMotionBlur, 1);
        world.LoadSceneNow(name);
        CameraLoadOptions* options = MainCameraOptions(world);
        ASSERT_TRUE(options);
        EXPECT_FALSE(options->IsMenu);
        ExpectEveryReference(*options);
        if (i < tracks) {
            // The race hands its car to the blur it finds under its player camera.
            ASSERT_TRUE(Vrak::CameraManager::instance && Vrak::CameraManager::instance->playerCamera);
            EXPECT_EQ(Vrak::CameraManager::instance->playerCamera->GetComponentInChildren<FocusImageEffects>(true),
                      options->MotionBlur.get());
        }
        world.StepFrames(3);
        // The first frame applied the options: far clip, cull table, the blur kept, fog removed.
        ASSERT_TRUE(options->cam);
        EXPECT_FLOAT_EQ(options->cam->farClipPlane, 900);
        EXPECT_FLOAT_EQ(options->cam->layerCullDistances[0], 870);
        EXPECT_FLOAT_EQ(options->cam->layerCullDistances[10], 450);
        EXPECT_TRUE(options->MotionBlur && options->MotionBlur->enabled());
        EXPECT_FALSE(options->Fog);
    }
}

TEST_F(ShippedCameraEffects, ShowroomCameraIsTheOneTheOptionsScreenPreviews) {
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    tolvan::testing::PrepareMenuScreens(world);
    world.LoadSceneNow(scenes::kMenuScene);
    CameraLoadOptions* options = MainCameraOptions(world);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->IsMenu);
    auto* screen = world.FindObjectOfType<Vrak::OptionsForAndroid>(true);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->loadOptions.get(), options);
    world.StepFrames(3);
    // The showroom keeps every effect; switching the bloom off on the screen switches it here.
    ASSERT_TRUE(options->Bloom && options->ContrastLOW && options->Contrast);
    EXPECT_TRUE(options->Bloom->enabled());
    screen->ChangeBloom();
    EXPECT_FALSE(options->Bloom->enabled());
    screen->ChangeContrastUP();  // mild to strong
    EXPECT_TRUE(options->Contrast->enabled());
    EXPECT_FALSE(options->ContrastLOW->enabled());
}

}  // namespace

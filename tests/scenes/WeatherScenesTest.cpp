// Every shipped driving scene carries its weather: the per-state data, the scenarios, the
// night lamps, the materials, the rain and a roofed place with its echo.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/render/Cubemap.h"
#include "platform/render/LevelLightmapData.h"
#include "platform/render/Material.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"
#include "world/BuildLightNight.h"
#include "world/EnebleAtNight.h"
#include "world/ImproveShader.h"
#include "world/LightOptimization.h"
#include "world/LightingScenarioSwitcher.h"
#include "world/RainBlockCollision.h"
#include "world/RainedRoad.h"
#include "world/RandomWeather.h"
#include "world/Weather.h"

using namespace tolvan;

namespace {

class ShippedWeather : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so every one starts with the resources initialised and
    // the scenes registered.
    void SetUp() override {
        Log::SetQuiet(true);
        Resources::Initialise();
        scenes::RegisterAll();
    }
    // These three are static and outlive a test's world. gtest runs TearDown even after a failed
    // ASSERT has left the body early, so the pinned state cannot leak into the next test.
    void TearDown() override {
        RandomWeather::developerState.reset();
        QualitySettings::Reset();
        RenderSettings::Reset();
    }
};

TEST_F(ShippedWeather, EveryDrivingSceneHoldsItsWeather) {
    // The vector shares its name with the namespace. That compiles because a name in front of ::
    // is looked up among namespaces and types, not variables.
    std::vector<std::string> scenes = scenes::TrackScenes();
    // Pins the size of the catalog: adding or removing a track scene means changing this number
    // too.
    ASSERT_EQ(scenes.size(), 6u);
    scenes.push_back("FreeRoaming");
    // Set before any scene loads, because the light beams expected further down depend on this
    // level.
    QualitySettings::SetQualityLevel(2);
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        tolvan::testing::TestWorld world{1.0f / 60.0f};
        LogCapture log;
        RandomWeather::developerState = 2;  // night: the night objects stay to be counted
        world.LoadSceneNow(name);
        // Taken before the first frame: the materials' set-ups remove themselves in it.
        auto* weather = world.FindObjectOfType<RandomWeather>();
        ASSERT_TRUE(weather);
        // Both set-ups sit on the same object as the weather. The pointers are good only until the
        // first frame, so they are not used after StepFrames.
        auto* roads = weather->gameObject().GetComponent<ImproveShader>();
        auto* buildings = weather->gameObject().GetComponent<BuildLightNight>();
        ASSERT_TRUE(roads && buildings);
        // Plain `auto` copies the list here. A reference would dangle once the component has
        // removed itself.
        const auto roadMaterials = roads->RoadMaterial;
        const std::string roadShader = roads->PCShader;  // the set-up removes itself once done
        const auto buildingMaterials = buildings->BuildMaterial;
        world.StepFrames(3);

        EXPECT_EQ(weather->State, 2);
        // The lists run in parallel and are indexed by State, so each needs one entry for each of
        // the four states. State 2 reads the third entry.
        for (size_t n : {weather->colors.size(), weather->rotation.size(), weather->skyboxMat.size(), weather->cubeMap.size(),
                         weather->EnvironmentColors.size(), weather->SunIntensity.size(), weather->FilterSprites.size(),
                         weather->SkyCubemap.size()})
            EXPECT_EQ(n, 4u);
        // Exact comparison works because both sides are meant to hold the same float literals with
        // no arithmetic in between.
        EXPECT_EQ(weather->SunIntensity, (std::vector<float>{1.2f, 1.4f, 1.1f, 1.2f}));
        for (const auto& cube : weather->cubeMap) EXPECT_FALSE(cube->name.empty());
        ASSERT_TRUE(weather->sun && weather->sunLight);
        // 1.1 is SunIntensity[2], which shows that the pinned state reached the light and not just
        // the State field.
        EXPECT_FLOAT_EQ(weather->sunLight->intensity, 1.1f);
        EXPECT_EQ(RenderSettings::skybox, weather->skyboxMat[2]);
        ASSERT_TRUE(weather->switcher);
        EXPECT_EQ(weather->switcher->lightingScenariosCount, 4);
        EXPECT_TRUE(log.Contains("Loaded lighting scenario"));
        EXPECT_FALSE(weather->RefMat.empty());

        ASSERT_TRUE(weather->NightObjects);
        EXPECT_TRUE(weather->NightObjects->activeSelf());
        const auto lamps = weather->NightObjects->GetComponentsInChildren<LightOptimization>();
        EXPECT_GE(lamps.size(), 4u);
        EXPECT_TRUE(weather->LightBeams) << "quality 2 with bloom keeps the beams";
        EXPECT_FALSE(weather->ExtraNightObjects.empty());
        EXPECT_FALSE(world.FindObjectsOfType<EnebleAtNight>().empty()) << "lit signs at night";

        // Without this an empty list would skip the loop and pass. The building materials are
        // guarded in the same way.
        ASSERT_FALSE(roadMaterials.empty());
        for (const auto& m : roadMaterials) EXPECT_EQ(m->shader, roadShader);
        ASSERT_FALSE(buildingMaterials.empty());
        for (const auto& m : buildingMaterials) EXPECT_TRUE(m->GetTexture("_Emission")) << "lit windows at night";

        // The search includes inactive objects: only 0.05 s has passed after three frames, so the
        // curtain is still waiting.
        auto* rain = world.FindObjectOfType<Weather>(true);
        ASSERT_TRUE(rain) << "the curtain waits its second";
        EXPECT_TRUE(rain->RainOut && rain->RainIn);
        auto* roof = world.FindObjectOfType<RainBlockCollision>(true);
        ASSERT_TRUE(roof);
        ASSERT_TRUE(roof->Reverb);
        EXPECT_TRUE(roof->Reverb->gameObject().CompareTag("MainCamera")) << "the echo sits with the camera";
        EXPECT_FALSE(roof->Reverb->enabled()) << "heard only under the roof";
        // Compares addresses: the roof has to point at this scene's own rain object.
        EXPECT_EQ(roof->rain.get(), rain);

        // Used as the expected value on both lines below, so they demand the water and the switch
        // in the city and their absence on the tracks.
        const bool city = name == "FreeRoaming";
        EXPECT_EQ(static_cast<bool>(weather->WaterObj), city);
        EXPECT_EQ(world.FindObjectOfType<RainedRoad>() != nullptr, city) << "the R switch only in the city";
        // The next pass pins the state again before its own load. If an ASSERT leaves the loop
        // earlier, TearDown does this instead.
        RandomWeather::developerState.reset();
    }
}

// The laser map, in both its scenes, is dressed from its own data: always night offline,
// the district's cyan lamps on, a cover over the loop with its echo and the rain's curtain.
TEST_F(ShippedWeather, TheLaserMapHoldsItsNightWeatherInBothScenes) {
    QualitySettings::SetQualityLevel(2);
    for (const char* name : {"LazerRace", "LazerRaceFreeRoam"}) {
        SCOPED_TRACE(name);
        tolvan::testing::TestWorld world{1.0f / 60.0f};
        LogCapture log;
        // No developerState is set in this test, so the night state must come from the map itself.
        world.LoadSceneNow(name);
        world.StepFrames(3);
        auto* weather = world.FindObjectOfType<RandomWeather>();
        ASSERT_TRUE(weather);
        EXPECT_EQ(weather->State, 2) << "night, whatever the clock says";
        for (size_t n : {weather->colors.size(), weather->rotation.size(), weather->skyboxMat.size(), weather->cubeMap.size(),
                         weather->EnvironmentColors.size(), weather->SunIntensity.size()})
            EXPECT_EQ(n, 4u);
        EXPECT_EQ(RenderSettings::skybox, weather->skyboxMat[2]);
        ASSERT_TRUE(weather->switcher);
        EXPECT_EQ(weather->switcher->lightingScenariosCount, 4);
        EXPECT_TRUE(log.Contains("Loaded lighting scenario"));
        // The capture was opened before the load, so the message counts as a failure whether it
        // came from the load or from the frames.
        EXPECT_FALSE(log.Contains("No weather data"));
        ASSERT_TRUE(weather->NightObjects);
        EXPECT_TRUE(weather->NightObjects->activeSelf());
        const auto lamps = weather->NightObjects->GetComponentsInChildren<Light>();
        // Also guards front() on the next line, which is undefined on an empty list.
        ASSERT_GE(lamps.size(), 4u);
        // Samples the first lamp and asks just for more blue than red: red 0.2 with blue 0.9
        // passes, and white fails because the two are equal.
        EXPECT_GT(lamps.front()->color.b, lamps.front()->color.r) << "the district's cyan";
        EXPECT_FALSE(world.FindObjectsOfType<EnebleAtNight>().empty()) << "lit signs at the plazas";
        auto* rain = world.FindObjectOfType<Weather>(true);
        ASSERT_TRUE(rain);
        auto* roof = world.FindObjectOfType<RainBlockCollision>(true);
        ASSERT_TRUE(roof && roof->Reverb);
        EXPECT_EQ(roof->rain.get(), rain);
        // The render settings are static. Without this the skybox of the first scene would still
        // be set when the second loads, and could hide that the second never set its own.
        RenderSettings::Reset();
    }
}

}  // namespace

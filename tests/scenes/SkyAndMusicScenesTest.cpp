/*
 * Loads the shipped scenes into a test world and checks their sky domes, live reflections, weather
 * pictures, backdrops and music. Each scene carries a ChangePlace whose place names the playlist,
 * and one Music player survives the loads and takes that place as its state. The live cubemap or
 * the chosen backdrop's picture ends up in RenderSettings::customReflection. Because
 * Music::instance and RenderSettings are static, the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Keys.h"
#include "menus/Music.h"
#include "platform/render/Camera.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/LazerRaceScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/SkyAndReflections.h"
#include "support/TestWorld.h"
#include "world/ChangeEnvironment.h"
#include "world/ChangePlace.h"
#include "world/EnvironmentSound.h"
#include "world/FakeDome.h"
#include "world/RandomWeather.h"
#include "world/RealTimeReflection.h"
#include "world/RefreshProbe.h"
#include "world/SkyDome.h"

using namespace tolvan;
using tolvan::testing::TestWorld;
using Vrak::Music;

namespace {

class ShippedScenes : public ::testing::Test {
protected:
    void SetUp() override {
        // A function-local static is initialised on the first pass only, so the scenes are
        // registered once per process however many tests run.
        static const bool once = [] {
            scenes::RegisterAll();
            return true;
        }();
        (void)once;
        Vrak::Keys::Set(Vrak::Keys::kMultiplayer, 0);
    }
    // TearDown runs before the fixture's members are destroyed, so the statics are cleared while
    // the world still exists. Without this the next test would start with this one's music player
    // and reflection.
    void TearDown() override {
        Log::SetQuiet(false);
        Music::instance = nullptr;
        RenderSettings::Reset();
    }
    TestWorld world;
};

TEST_F(ShippedScenes, EveryDrivingSceneHoldsItsDomesLiveReflectionAndMusicPlace) {
    // One row per driving scene: the playlist it must ask for, and whether it must hold random
    // weather and a refreshed probe.
    struct Case {
        std::string scene;
        Music::Place place;
        bool weather, probe;
    };
    std::vector<Case> cases;
    // Every track scene shares one expectation. With the six tracks required below and the three
    // scenes added by hand, nine scenes are loaded one after another into the same world.
    for (const std::string& track : scenes::TrackScenes()) cases.push_back({track, Music::Place::Race, true, false});
    cases.push_back({scenes::kFreeRoamScene, Music::Place::Race, true, true});
    cases.push_back({scenes::kLazerRaceScene, Music::Place::LazerRace, false, false});
    cases.push_back({scenes::kLazerRaceFreeRoamScene, Music::Place::LazerRace, false, false});
    ASSERT_EQ(scenes::TrackScenes().size(), 6u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Vrak::Keys::Set(Vrak::Keys::kLRSelectedEpisode, 1);
        world.LoadSceneNow(c.scene);
        world.StepFrame();
        SceneObject* main = nullptr;  // the gameplay camera, off while a starting grid's camera shows
        // Passing true brings in cameras that are switched off, which the gameplay camera may be
        // at this moment. The loop does not stop at a match, so the last camera tagged MainCamera
        // is the one compared.
        for (auto* camera : world.FindObjectsOfType<Camera>(true))
            if (camera->CompareTag("MainCamera")) main = &camera->gameObject();
        ASSERT_TRUE(main);
        auto* fake = world.FindObjectOfType<FakeDome>();
        ASSERT_TRUE(fake);
        EXPECT_EQ(fake->target.get(), main) << "the dome follows the gameplay camera";
        EXPECT_TRUE(world.FindObjectOfType<SkyDome>());
        auto* live = world.FindObjectOfType<RealTimeReflection>();
        ASSERT_TRUE(live);
        ASSERT_TRUE(live->cam && live->LQmap && live->HQmap);
        EXPECT_FALSE(live->cam->enabled()) << "it draws into its cubemap, not onto the screen";
        EXPECT_EQ(live->LQmap->width(), scenes::LowReflectionSize());
        EXPECT_EQ(live->HQmap->width(), scenes::HighReflectionSize());
        EXPECT_LT(live->LQmap->width(), live->HQmap->width());
        EXPECT_EQ(RenderSettings::customReflection, live->map) << "the live cubemap is what the scene mirrors";
        auto* place = world.FindObjectOfType<ChangePlace>();
        ASSERT_TRUE(place);
        EXPECT_EQ(place->place, c.place);
        // Compares presence with the expected flag, so a probe in a scene that should have none
        // fails as well as a missing one. Of the rows above, only the free-roam scene expects one.
        EXPECT_EQ(world.FindObjectOfType<RefreshProbe>() != nullptr, c.probe);
        if (c.weather) {
            auto* weather = world.FindObjectOfType<RandomWeather>();
            ASSERT_TRUE(weather);
            ASSERT_EQ(weather->cubeMap.size(), 4u);
            // The picture, the sky cubemap and the sky material are read with the same index, so
            // entry i of each list has to belong to the same weather.
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_TRUE(weather->cubeMap[i]->hasPicture()) << weather->cubeMap[i]->name;
                EXPECT_TRUE(weather->SkyCubemap[i]->hasPicture()) << weather->SkyCubemap[i]->name;
                EXPECT_EQ(weather->skyboxMat[i]->GetTexture("_Tex"), weather->SkyCubemap[i]) << "the sky is its cubemap";
            }
        }
    }
}

TEST_F(ShippedScenes, TheShowroomHoldsItsBackdropsTheirControlAndTheQuietMusicsAmbience) {
    world.LoadSceneNow(scenes::kMenuScene);
    world.StepFrame();
    auto* env = world.FindObjectOfType<ChangeEnvironment>();
    ASSERT_TRUE(env);
    ASSERT_GE(env->environment.size(), 3u);
    // The reflections and sounds run parallel to the backdrops, with one index picking from all
    // three, so the lists must be equally long.
    ASSERT_EQ(env->Reflection.size(), env->environment.size());
    ASSERT_EQ(env->EnvSound.size(), env->environment.size());
    for (size_t i = 0; i < env->environment.size(); ++i) {
        EXPECT_TRUE(env->Reflection[i] && env->Reflection[i]->hasPicture()) << i;
        EXPECT_TRUE(env->EnvSound[i]) << i;
        // Right after the load the first backdrop is the only one switched on.
        EXPECT_EQ(env->environment[i]->activeSelf(), i == 0) << i;
    }
    ASSERT_TRUE(env->Source);
    EXPECT_TRUE(env->Source->GetComponent<EnvironmentSound>()) << "the backdrop's sound is the ambient object's";
    EXPECT_EQ(RenderSettings::customReflection, env->Reflection[0]);
    EXPECT_TRUE(world.FindObjectOfType<RefreshProbe>());
    SceneObject* name = world.Find("Name");
    // More than one object may be called Name, so the plain lookup above is only a first guess. It
    // is replaced by the text whose parent is called Backdrop.
    for (auto* text : world.FindObjectsOfType<Text>())
        if (text->gameObject().name() == "Name" && text->transform().parent() &&
            text->transform().parent()->gameObject().name() == "Backdrop")
            name = &text->gameObject();
    ASSERT_TRUE(name && name->GetComponent<Text>());
    EXPECT_EQ(name->GetComponent<Text>()->text, "Studio");
    auto* place = world.FindObjectOfType<ChangePlace>();
    ASSERT_TRUE(place && place->slide) << "the options' music slider";
    EXPECT_EQ(place->place, Music::Place::Tuning);
    // The menu's loads show backdrop 1.
    env->ChangeEnvironmentVoid(1);
    // The change shows in the reflection at once, without a frame being stepped.
    EXPECT_EQ(RenderSettings::customReflection, env->Reflection[1]);
    // The music slider sets the volume, and at 0.3 or below the ambient sound returns.
    SceneObject& ambient = env->Source->gameObject();
    EXPECT_FALSE(ambient.activeSelf()) << "the music starts at 0.5";
    // 0.2 brings the ambient object back, 0.8 switches it off and 0.3 brings it back again, which
    // shows that the limit itself counts as quiet. Each value flips the state left by the one
    // before, so a slider that did nothing would fail at the first step.
    for (auto [volume, heard] : {std::pair{0.2f, true}, std::pair{0.8f, false}, std::pair{0.3f, true}}) {
        place->slide->SetValue(volume);
        EXPECT_FLOAT_EQ(Settings::GetFloat("VOLUME"), volume);
        ASSERT_TRUE(place->_music && place->_music->Source);
        EXPECT_FLOAT_EQ(place->_music->Source->volume, volume);
        EXPECT_EQ(ambient.activeSelf(), heard) << volume;
    }
    // The object was switched on by the last slider value, and its source is looked at after one
    // frame. The clip must be that of backdrop 1, which was chosen while the object was still off.
    world.StepFrame();
    EXPECT_TRUE(env->Source->isPlaying()) << "the ambient object sounds its backdrop's clip once it is back";
    EXPECT_EQ(env->Source->clip, env->EnvSound[1]);
}

TEST_F(ShippedScenes, EachSceneLoadedAfterTheMenuSwitchesThePlaylist) {
    world.LoadSceneNow(scenes::kMenuScene);
    world.StepFrame();
    // The raw pointer is kept only to compare identity after later loads.
    Music* music = Music::instance.get();
    ASSERT_TRUE(music);
    EXPECT_EQ(music->state, Music::Place::Tuning);
    // Each step asks for another place than the one before: Tuning, then Race, Tuning, LazerRace
    // and Race. A load that failed to switch the playlist would therefore leave the wrong state
    // behind.
    struct Step {
        std::string scene;
        Music::Place place;
    } steps[] = {{"Ovalis", Music::Place::Race}, {scenes::kMenuScene, Music::Place::Tuning},
                 {scenes::kLazerRaceFreeRoamScene, Music::Place::LazerRace}, {scenes::kFreeRoamScene, Music::Place::Race}};
    for (const Step& s : steps) {
        world.LoadSceneNow(s.scene);
        world.StepFrame();
        EXPECT_EQ(Music::instance.get(), music) << s.scene << ": the one player plays on";
        EXPECT_EQ(music->state, s.place) << s.scene;
        EXPECT_TRUE(music->Source->isPlaying()) << s.scene;
    }
}

}  // namespace

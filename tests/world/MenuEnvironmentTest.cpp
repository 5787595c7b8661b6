/*
 * Covers the menu scene's surroundings: the stored music volume, the playlist chosen by place, and
 * the backdrops with their reflection and sound. The volume is read from the settings store when a
 * scene is made, and it decides both how loud the music plays and whether the ambient object stays
 * active. The place component links the scene to the music player and passes on volume changes.
 * Backdrops are switched by one index that picks the object, cubemap and clip together. The music
 * instance and render settings are static, so the fixtures clear them between tests.
 */
#include <gtest/gtest.h>

#include <optional>

#include "menus/Music.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Cubemap.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Slider.h"
#include "support/TestWorld.h"
#include "world/ChangeEnvironment.h"
#include "world/ChangePlace.h"
#include "world/EnvironmentSound.h"

using namespace tolvan;
using tolvan::testing::TestWorld;
using Vrak::Music;

namespace {

// Clips have to outlast the restart test's 1.5 second step, which at pitch 1.2 uses up 1.8 seconds
// of sound.
std::shared_ptr<AudioClip> Clip(const std::string& name) { return AudioClip::Create(name, 4000, 1, 1000); }

// A music player with one clip per playlist, an ambient object and a place switcher of the
// given place, all made in one go as a scene load makes them.
struct Scene {
    TestWorld world;
    Music* music = nullptr;
    EnvironmentSound* ambient = nullptr;
    ChangePlace* place = nullptr;
    Slider* slider = nullptr;

    explicit Scene(std::optional<float> stored, Music::Place where = Music::Place::Tuning) {
        // With no value given the key is left unset, which is how the default volume of 0.5 gets
        // tested.
        if (stored) Settings::SetFloat("VOLUME", *stored);
        // The batch lasts until the constructor ends, so the playlists, place and slider are
        // filled in before the components wake and look for each other.
        World::AwakeBatch batch(world);
        SceneObject& player = world.CreateObject("Music");
        player.AddComponent<AudioSource>().playOnAwake = false;
        music = &player.AddComponent<Music>();
        music->Tuningclip = {Clip("Tuning")};
        music->RacingClips = {Clip("Race")};
        music->LazerRaceClips = {Clip("Laser")};
        ambient = &world.CreateObject("Ambient").AddComponent<EnvironmentSound>();
        slider = &world.CreateObject("Slider").AddComponent<Slider>();
        place = &world.CreateObject("Place").AddComponent<ChangePlace>();
        place->place = where;
        place->slide = *slider;
    }
    // The instance is static and outlives this world; left set, it could lead the next scene to a
    // player that is gone.
    ~Scene() { Music::instance = nullptr; }
};

TEST(MusicVolume, TheAmbientObjectStaysOnlyWhileTheMusicIsAtMostPointThree) {
    struct Case {
        std::optional<float> stored;
        float music;
        // 0.3 itself still keeps the ambient object and 0.31 does not. The unset case plays at
        // 0.5, so it hides the object too.
        bool ambient;
    } cases[] = {{0.3f, 0.3f, true}, {0.31f, 0.31f, false}, {std::nullopt, 0.5f, false}, {0.0f, 0.0f, true}, {1.0f, 1.0f, false}};
    for (const Case& c : cases) {
        Scene s(c.stored);
        s.world.StepFrame();
        const std::string what = c.stored ? std::to_string(*c.stored) : "none stored";
        EXPECT_FLOAT_EQ(s.music->Source->volume, c.music) << what;
        EXPECT_FLOAT_EQ(s.slider->value(), c.music) << what << ": the slider shows the stored value";
        EXPECT_EQ(s.ambient->gameObject().activeSelf(), c.ambient) << what;
        EXPECT_EQ(Settings::HasKey("VOLUME"), c.stored.has_value()) << what << ": reading stores nothing";
    }
}

TEST(MusicVolume, ChangingItStoresAndAppliesItAndTheAmbientObjectFollowsOnItsNextLoad) {
    Scene s(0.6f);
    s.world.StepFrame();
    ASSERT_FALSE(s.ambient->gameObject().activeSelf());
    s.place->ChangeVolume(0.2f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("VOLUME"), 0.2f);
    EXPECT_FLOAT_EQ(s.place->Volume, 0.2f);
    EXPECT_FLOAT_EQ(s.music->Source->volume, 0.2f);
    // Load is called by hand in place of a scene reload, since the ambient object reads the stored
    // volume there.
    s.ambient->Load();
    EXPECT_TRUE(s.ambient->gameObject().activeSelf());
    s.place->ChangeVolume(0.9f);
    s.ambient->Load();
    EXPECT_FALSE(s.ambient->gameObject().activeSelf());
}

TEST(MusicPlace, TheSceneTellsThePlayerItsPlaceAndStartsThatPlaylistsNextSong) {
    for (auto [where, first] : {std::pair{Music::Place::Tuning, "Tuning"}, std::pair{Music::Place::Race, "Race"},
                                std::pair{Music::Place::LazerRace, "Laser"}}) {
        Scene s(0.4f, where);
        // No frame is stepped in this loop, so everything checked here must have happened as the
        // objects woke.
        EXPECT_EQ(s.place->_music.get(), s.music) << "found at creation, before any frame";
        EXPECT_EQ(s.music->state, where);
        ASSERT_TRUE(s.music->Source->clip);
        EXPECT_EQ(s.music->Source->clip->name(), first);
        EXPECT_TRUE(s.music->Source->isPlaying());
    }
}

TEST(MusicPlace, WithoutAMusicPlayerTheSceneStaysSilentAndStillStoresTheVolume) {
    TestWorld world;
    auto& place = world.CreateObject("Place").AddComponent<ChangePlace>();
    world.StepFrame();
    EXPECT_FALSE(place._music);
    place.ChangeVolume(0.7f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("VOLUME"), 0.7f);
}

class Backdrops : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            SceneObject& e = world.CreateObject("Backdrop " + std::to_string(i));
            // Only backdrop 0 starts active. The three lists are filled in step, so one index
            // names a matching object, cubemap and clip.
            e.SetActive(i == 0);
            env.environment.push_back(e);
            env.Reflection.push_back(std::make_shared<Cubemap>(16, "Cube " + std::to_string(i)));
            env.EnvSound.push_back(Clip("Sound " + std::to_string(i)));
        }
        source.playOnAwake = false;
        env.Source = source;
    }
    void TearDown() override { RenderSettings::Reset(); }
    bool Shown(int i) { return env.environment[static_cast<size_t>(i)]->activeSelf(); }
    // The world has to be declared before the two references, because their initialisers create
    // objects in it and members initialise in declaration order.
    TestWorld world;
    AudioSource& source = world.CreateObject("Ambient").AddComponent<AudioSource>();
    ChangeEnvironment& env = world.CreateObject("Menu Manager").AddComponent<ChangeEnvironment>();
};

TEST_F(Backdrops, ShowingOneHidesTheOthersAndBringsItsReflectionAndSound) {
    // Starts at 2 because 0 is already shown, so each call is a real change, and ends by going
    // back to the first.
    for (int i : {2, 1, 0}) {
        env.ChangeEnvironmentVoid(i);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Shown(k), k == i) << "showing " << i;
        EXPECT_EQ(RenderSettings::customReflection, env.Reflection[static_cast<size_t>(i)]);
        EXPECT_EQ(source.clip, env.EnvSound[static_cast<size_t>(i)]);
        EXPECT_FLOAT_EQ(source.pitch, 1.2f);
        EXPECT_TRUE(source.isPlaying());
    }
}

TEST_F(Backdrops, ShowingTheShownOneAgainRestartsItsSound) {
    env.ChangeEnvironmentVoid(1);
    world.StepSeconds(1.5);
    // Proves the sound has moved on, so a time of 0 after the second call can only come from a
    // restart.
    ASSERT_GT(source.time(), 1.0f);
    env.ChangeEnvironmentVoid(1);
    EXPECT_FLOAT_EQ(source.time(), 0);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(Shown(1));
}

TEST_F(Backdrops, WithoutASourceNothingSoundsAndAnIndexWithNoBackdropChangesNothing) {
    env.Source = nullptr;
    env.ChangeEnvironmentVoid(2);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(source.clip);
    // One past the end and one below zero: backdrop 2 and its reflection must survive both.
    for (int bad : {3, -1}) {
        env.ChangeEnvironmentVoid(bad);
        EXPECT_TRUE(Shown(2)) << bad;
        EXPECT_EQ(RenderSettings::customReflection, env.Reflection[2]) << bad;
    }
}

TEST_F(Backdrops, TheShowroomsReflectionGoesWithTheShowroom) {
    env.ChangeEnvironmentVoid(1);
    Destroy(env.gameObject());
    // The reflection is checked after a frame, once the destruction has been carried out.
    world.StepFrame();
    EXPECT_EQ(RenderSettings::customReflection, nullptr);
}

}  // namespace

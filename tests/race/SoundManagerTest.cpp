/*
 * Drives the race sound service in a small test world and checks what plays on which source, for
 * how long, and when nothing may play. The fixture gives a scene object two sources, and its tests
 * call the service, step world time and read back one-shot lists and playing state. Listener
 * volume and pause are shared statics, so they are put back before a fixture test begins. The last
 * two tests need no world: they load clips by name or from raw bytes and check length, format and
 * log lines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "race/SoundManager.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;
using Vrak::RaceType;
using Vrak::SoundManager;

namespace {

// Used both to build clips here and to check the shipped ones, whose length may be off by one
// sample at most: 1/22050 s, about 45 microseconds.
constexpr int kRate = 22050;

// The length comes from the sample count, so 0.5 s gives 11025 samples. The cast drops a fraction:
// 0.25 s would give 5512, not 5512.5.
std::shared_ptr<AudioClip> ClipOf(const char* name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(seconds * kRate), 1, kRate);
}

// A race scene's sound object: the interface source, the drift source and the service.
class RaceSounds : public ::testing::Test {
protected:
    // The master volume test leaves the listener at 0.25, which would otherwise carry over into
    // the next test of the same process.
    void SetUp() override {
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
    }
    // The batch stays open until the return, so the second source and the clip list are already
    // set when it closes. The main source is left unset on purpose: the service has to find it on
    // its own object.
    SoundManager& MakeService() {
        auto& object = world.CreateObject("SoundManager");
        object.AddComponent<AudioSource>();
        auto& drift = object.CreateChild("Drift").AddComponent<AudioSource>();
        World::AwakeBatch batch(world);
        auto& service = object.AddComponent<SoundManager>();
        service.ndSource = &drift;
        // The order matters, because the tests pass bare indices: 0 is the 0.5 s loop, 1 lasts 0.3
        // s and 3 lasts 0.1 s.
        service.additionalGameSounds = {ClipOf("loop", 0.5f), ClipOf("lost", 0.3f), ClipOf("up", 0.2f),
                                        ClipOf("tick", 0.1f)};
        return service;
    }
    TestWorld world;
};

TEST_F(RaceSounds, AnExtraClipPlaysOnceOnTheObjectsOwnSource) {
    auto& sounds = MakeService();
    ASSERT_TRUE(sounds.audioSource) << "taken from its own object when the scene sets none";
    ASSERT_EQ(SoundManager::instance, &sounds);

    sounds.PlayClip(3);
    ASSERT_EQ(sounds.audioSource->oneShots().size(), 1u);
    EXPECT_EQ(sounds.audioSource->oneShots()[0].clip, sounds.additionalGameSounds[3]);
    // The 0.1 s clip is looked at after 0.05 s and after 0.15 s, once on either side of its end.
    world.StepSeconds(0.05);
    EXPECT_TRUE(sounds.audioSource->isPlaying());
    world.StepSeconds(0.1);
    EXPECT_FALSE(sounds.audioSource->isPlaying()) << "a one-shot lasts its clip's length";
}

TEST_F(RaceSounds, AnExtraClipIndexOutsideTheListPlaysNothing) {
    auto& sounds = MakeService();
    LogCapture log;
    // With four clips, 4 is the first index past the end and -1 lies before the start. The six
    // calls hold two distinct bad indices, so two log lines mean that neither the repeated 4 nor
    // the second method reports an index again.
    for (int i : {4, -1, 4}) {
        sounds.PlayClip(i);
        sounds.Play2ndClip(i);
    }
    EXPECT_FALSE(sounds.audioSource->isPlaying());
    EXPECT_FALSE(sounds.ndSource->isPlaying());
    EXPECT_EQ(log.lines().size(), 2u) << "one line per bad index";
}

TEST_F(RaceSounds, TheDriftLoopPlaysBackToBackButNeverTwiceAtOnce) {
    auto& sounds = MakeService();
    sounds.ApplyRaceType(RaceType::Drift);
    int starts = 0;
    for (int frame = 0; frame < 60; ++frame) {  // 2 s of drifting, the service called every frame
        // Read before the call, so that only a change from silent to playing counts as a start; a
        // call made while the loop still sounds adds nothing.
        bool wasPlaying = sounds.ndSource->isPlaying();
        sounds.Play2ndClip(0);
        if (!wasPlaying && sounds.ndSource->isPlaying()) ++starts;
        ASSERT_LE(sounds.ndSource->oneShots().size(), 1u) << "frame " << frame;
        world.StepFrame();
    }
    // At 30 frames a second the loop covers 15 frames, which puts the starts at frames 0, 15, 30
    // and 45.
    EXPECT_EQ(starts, 4) << "a 0.5 s loop restarts as soon as it ends";
}

TEST_F(RaceSounds, OutsideDriftRacesTheSecondSourceIsRemoved) {
    auto& sounds = MakeService();
    sounds.ApplyRaceType(RaceType::Circuit);
    world.StepFrame();
    EXPECT_FALSE(sounds.ndSource);
    sounds.Play2ndClip(0);  // a late drift call finds no source and plays nothing
    EXPECT_FALSE(sounds.audioSource->isPlaying());
}

TEST_F(RaceSounds, APositionalSoundHasAnObjectOfItsOwnUntilTheClipEnds) {
    auto& sounds = MakeService();
    auto crash = ClipOf("crash", 0.3f);
    sounds.PlayClip(crash, Vec3(10, 0, 5), 0.7f, 1.0f);
    // A Ref reads as empty once its object is destroyed, so it can be asked about after the clip
    // ends, where a plain pointer would dangle.
    Ref<SceneObject> shot = world.Find("One shot audio");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->transform().position(), Vec3(10, 0, 5));
    auto* source = shot->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, crash);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
    EXPECT_FLOAT_EQ(source->minDistance, 1.0f);
    EXPECT_TRUE(source->isPlaying());

    // 0.2 s lies inside the 0.3 s clip; together with the next step it makes 0.35 s, just past the
    // end.
    world.StepSeconds(0.2);
    EXPECT_TRUE(shot);
    world.StepSeconds(0.15);
    EXPECT_FALSE(shot) << "removed once the clip has played";
}

TEST_F(RaceSounds, TheMasterVolumeIsAppliedAtTheStartAndAgainAfterAPause) {
    MakeService();
    EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f) << "1 when the option was never set";

    Settings::SetFloat("MasterVolume", 0.25f);
    // A second service is made because the first started before the option was stored.
    auto& sounds = MakeService();
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);
    AudioListener::volume = 0;  // the pause silences the listener
    sounds.SetVolume();
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);
}

TEST_F(RaceSounds, SoundsHoldWhileTheGameIsPausedUnlessTheyIgnoreThePause) {
    auto& sounds = MakeService();
    auto& menuSource = world.Spawn<AudioSource>("Menu");
    menuSource.ignoreListenerPause = true;
    menuSource.PlayOneShot(ClipOf("click", 0.2f));
    sounds.PlayClip(1);
    // One second at time scale 0 is longer than either clip. The 0.2 s click ends in it, while the
    // 0.3 s race clip keeps its full length and needs the 0.35 s after the scale returns to 1.
    world.SetTimeScale(0);
    world.StepSeconds(1.0);
    EXPECT_TRUE(sounds.audioSource->isPlaying()) << "scaled time stands still";
    EXPECT_FALSE(menuSource.isPlaying()) << "unscaled time runs on";
    world.SetTimeScale(1);
    world.StepSeconds(0.35);
    EXPECT_FALSE(sounds.audioSource->isPlaying());
}

// The clips the race scenes use, as committed under assets/Audio.
TEST(RaceClips, EachLoadsWithItsLength) {
    struct Case {
        const char* name;
        float seconds;
    };
    for (const Case& c : {Case{"Countdown", 0.15f}, Case{"RaceStart", 0.4f}, Case{"Checkpoint", 0.2f},
                          Case{"SpeedTrap", 0.25f}, Case{"DriftLoop", 0.3f}, Case{"DriftComboLost", 0.35f},
                          Case{"DriftMultiplier", 0.24f}, Case{"UiTick", 0.05f}, Case{"Wrecked", 0.5f},
                          Case{"Engine", 0.2f}, Case{"Nitro", 0.3f}, Case{"Crash", 0.3f}, Case{"Skid", 0.3f}}) {
        auto clip = AudioClip::Load(c.name);
        // Stops at the first clip that fails to load, since the checks below dereference it.
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->frequency(), kRate);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_NEAR(clip->length(), c.seconds, 1.0f / kRate) << c.name;
    }
}

TEST(RaceClips, AMissingOrBrokenFileGivesNoClipAndALogLine) {
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("NoSuchSound"), nullptr);
    // The container tag is right but the form type is AVI instead of WAVE, so checking the first
    // four bytes alone would not reject it.
    std::vector<uint8_t> notWav{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    EXPECT_EQ(AudioClip::FromWav("bad", notWav), nullptr);
    std::vector<uint8_t> truncated(44, 0);
    // The count is given because the literal holds zero bytes, at which a string length would stop
    // after four. The 28 bytes after the copied 16 stay zero, so the format chunk declares a size
    // of 0.
    std::copy_n("RIFF\0\0\0\0WAVEfmt ", 16, truncated.begin());
    EXPECT_EQ(AudioClip::FromWav("short", truncated), nullptr);
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace

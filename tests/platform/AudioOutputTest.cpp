/*
 * Mixes the sources of a small world straight into a sample buffer and checks how loud the result
 * is. Clips of one constant value turn the expected level into plain arithmetic: clip level times
 * source volume, times the root of one half for the even split between two channels, and less with
 * distance for a spatial source. The listener's volume and pause are static and outlive a world,
 * so the fixture resets them after each test. The later tests cover echoes, whose state is carried
 * from one mix to the next in a ReverbTails, and music that is decoded as it is read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/window/AudioOutput.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// A mono clip with the same value throughout, so a measured level does not depend on the place in
// the clip it came from. The length is cut to whole samples: 0.05 seconds give 1102.
std::shared_ptr<AudioClip> Constant(float level, float seconds = 1) {
    std::vector<float> samples(static_cast<size_t>(22050 * seconds), level);
    return std::make_shared<AudioClip>("Constant", 1, 22050, std::move(samples));
}

class AudioMix : public ::testing::Test {
protected:
    void TearDown() override {
        AudioListener::volume = 1;
        AudioListener::pause = false;
    }
    AudioSource& Source(Vec3 at, float blend) {
        SceneObject& o = world.CreateObject("Speaker");
        o.transform().SetPosition(at);
        auto& s = o.AddComponent<AudioSource>();
        // With this off, the explicit Play below starts the sound, after the clip and the settings
        // are in place.
        s.playOnAwake = false;
        s.clip = Constant(0.8f);
        s.volume = 0.5f;
        s.spatialBlend = blend;
        s.minDistance = 1;
        s.Play();
        return s;
    }
    float Level() {
        std::vector<float> out;
        AudioOutput::Mix(world, 0.05f, 44100, out);
        // An empty buffer counts as silence, which also avoids indexing into it.
        return out.empty() ? 0.0f : out[out.size() / 2];  // a left sample in the middle
    }
    tolvan::testing::TestWorld world;
};

TEST_F(AudioMix, ATwoDimensionalSourcePlaysAtItsVolumeSplitEvenly) {
    world.CreateObject("Ears").AddComponent<AudioListener>();
    Source({50, 0, 0}, 0);
    // 0.8 * 0.5 * 0.707 is about 0.283 in a channel. The 50 units to the speaker would cut that
    // heavily if the blend were not 0.
    EXPECT_NEAR(Level(), 0.8f * 0.5f * std::sqrt(0.5f), 1e-3f) << "distance does not matter in 2D";
}

TEST_F(AudioMix, DistanceListenerVolumeAndPauseScaleWhatIsHeard) {
    world.CreateObject("Ears").AddComponent<AudioListener>();
    Source({0, 0, 10}, 1);  // straight ahead, ten times the minimum distance
    const float near2D = 0.8f * 0.5f * std::sqrt(0.5f);
    // Ten units at a minimum distance of 1 leave a tenth, about 0.028; halving the listener's
    // volume then gives about 0.014.
    EXPECT_NEAR(Level(), near2D / 10, 1e-3f);
    AudioListener::volume = 0.5f;
    EXPECT_NEAR(Level(), near2D / 20, 1e-3f);
    AudioListener::pause = true;
    EXPECT_EQ(Level(), 0.0f);
}

TEST_F(AudioMix, AStoppedSourceIsSilent) {
    world.CreateObject("Ears").AddComponent<AudioListener>();
    // The source is two-dimensional and sits at the origin, so neither distance nor direction can
    // explain the silence, just the Stop.
    Source({0, 0, 0}, 0).Stop();
    EXPECT_EQ(Level(), 0.0f);
}

// Loudness of one stretch after a short burst has stopped: silence, unless something echoes it.
float TailAfterBurst(tolvan::testing::TestWorld& world, AudioSource& source, ReverbTails& tails) {
    std::vector<float> out;
    // Both mixes get the same tails, which is how an echo of the burst can reach the second one.
    // The source is stopped in between, so a peak found there cannot come from the clip itself.
    AudioOutput::Mix(world, 0.05f, 44100, out, &tails);  // the burst
    source.Stop();
    AudioOutput::Mix(world, 0.1f, 44100, out, &tails);   // after it
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    return peak;
}

}  // namespace

TEST_F(AudioMix, AReverbOnTheListenersRigOrTheSourceEchoesOnAfterTheSound) {
    struct Case {
        const char* where;
        bool echoes;
    };
    for (const Case c : {Case{"none", false}, Case{"rig", true}, Case{"source", true}, Case{"elsewhere", false},
                         Case{"disabled", false}}) {
        // A new world for each case, and new tails further down, keep one case's echo out of the
        // next.
        tolvan::testing::TestWorld w;
        SceneObject& rig = w.CreateObject("Camera");
        SceneObject& ears = w.CreateObject("Ears");
        // The listener is a child of the camera, so the "rig" case puts the reverb on the
        // listener's parent, not on the listener's own object.
        ears.transform().SetParent(&rig.transform(), false);
        ears.AddComponent<AudioListener>();
        SceneObject& speaker = w.CreateObject("Engine");
        auto& s = speaker.AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = Constant(0.8f, 0.05f);
        s.Play();
        SceneObject& other = w.CreateObject("Lamp");
        const std::string where = c.where;
        // "disabled" uses the rig as well, a place where a reverb does echo, so the enabled flag
        // is the one difference between those two cases.
        SceneObject* holder = where == "rig" || where == "disabled" ? &rig
                              : where == "source"                   ? &speaker
                              : where == "elsewhere"                ? &other
                                                                    : nullptr;
        if (holder) {
            auto& reverb = holder->AddComponent<AudioReverbFilter>();
            reverb.decayTime = 1.5f;
            // Shorter than the 0.1 seconds measured after the burst, so the delayed sound falls
            // inside that stretch.
            reverb.reverbDelay = 0.03f;
            reverb.wetMix = 0.5f;
            if (where == "disabled") reverb.SetEnabled(false);
        }
        ReverbTails tails;
        const float tail = TailAfterBurst(w, s, tails);
        if (c.echoes) {
            EXPECT_GT(tail, 0.01f) << c.where;
            EXPECT_LE(tail, 1.0f) << c.where;
        } else {
            EXPECT_EQ(tail, 0.0f) << c.where;
        }
    }
}

// Music is decoded while it plays: a seek far into the file and a read from the start both
// give sound, and mixing the streamed clip sounds like the whole clip decoded at once.
TEST_F(AudioMix, AStreamedMusicFileSoundsThroughoutAndMixesLikeADecodedOne) {
    Resources::Initialise();
    auto streamed = AudioClip::LoadStreamed("Race1");
    ASSERT_TRUE(streamed);
    ASSERT_TRUE(streamed->streamed());
    EXPECT_GT(streamed->length(), 5.0f);
    auto loud = [](const float* p, size_t n) {
        float peak = 0;
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(p[i]));
        return peak;
    };
    size_t run = 0;
    // The cast comes before the multiplication, so tripling a long file's sample count is done in
    // size_t and not in int.
    const size_t late = static_cast<size_t>(streamed->samples()) * 3 / 4;
    // Frames sets run to the number of frames readable from the returned pointer, so each use
    // below is capped by it.
    const float* at = streamed->Frames(late, run);
    ASSERT_NE(at, nullptr);
    EXPECT_GT(loud(at, std::min<size_t>(run, 4096)), 0.01f) << "a seek lands on sound";
    at = streamed->Frames(0, run);
    ASSERT_NE(at, nullptr);
    // Copied out, so the comparison does not depend on the pointer staying good through the later
    // reads of the same clip.
    std::vector<float> whole(at, at + std::min<size_t>(run, 2048) * static_cast<size_t>(streamed->channels()));
    EXPECT_EQ(streamed->Frames(static_cast<size_t>(streamed->samples()), run), nullptr) << "nothing past the end";

    world.CreateObject("Ears").AddComponent<AudioListener>();
    auto& s = world.CreateObject("Music").AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = streamed;
    s.Play();
    std::vector<float> out;
    // Mixing at the clip's own frequency needs no resampling, so output frame n can be compared
    // with clip frame n.
    AudioOutput::Mix(world, 2048.0f / streamed->frequency(), streamed->frequency(), out);
    // One frame of slack, since turning 2048 frames into seconds and back can lose one to
    // rounding.
    ASSERT_GE(out.size() / 2, whole.size() / static_cast<size_t>(streamed->channels()) - 1);
    for (size_t i = 0; i + 1 < whole.size(); i += 97)
        EXPECT_NEAR(out[2 * (i / static_cast<size_t>(streamed->channels()))], whole[i] * std::sqrt(0.5f), 1e-4f);
}

TEST(AudioClipFiles, ATextFileIsNoMusic) {
    LogCapture log;
    std::string text = "not an ogg file at all";
    EXPECT_EQ(AudioClip::FromOgg("Broken", std::vector<uint8_t>(text.begin(), text.end())), nullptr);
    EXPECT_TRUE(log.Contains("could not be read"));
}

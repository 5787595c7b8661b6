#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/window/AudioOutput.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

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
        return out.empty() ? 0.0f : out[out.size() / 2];  // a left sample in the middle
    }
    tolvan::testing::TestWorld world;
};

TEST_F(AudioMix, ATwoDimensionalSourcePlaysAtItsVolumeSplitEvenly) {
    world.CreateObject("Ears").AddComponent<AudioListener>();
    Source({50, 0, 0}, 0);
    EXPECT_NEAR(Level(), 0.8f * 0.5f * std::sqrt(0.5f), 1e-3f) << "distance does not matter in 2D";
}

TEST_F(AudioMix, DistanceListenerVolumeAndPauseScaleWhatIsHeard) {
    world.CreateObject("Ears").AddComponent<AudioListener>();
    Source({0, 0, 10}, 1);  // straight ahead, ten times the minimum distance
    const float near2D = 0.8f * 0.5f * std::sqrt(0.5f);
    EXPECT_NEAR(Level(), near2D / 10, 1e-3f);
    AudioListener::volume = 0.5f;
    EXPECT_NEAR(Level(), near2D / 20, 1e-3f);
    AudioListener::pause = true;
    EXPECT_EQ(Level(), 0.0f);
}

TEST_F(AudioMix, AStoppedSourceIsSilent) {
    world.CreateObject("Ears").AddComponent<AudioListener>();
    Source({0, 0, 0}, 0).Stop();
    EXPECT_EQ(Level(), 0.0f);
}

}  // namespace

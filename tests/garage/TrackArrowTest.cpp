/*
 * Checks the scrolling direction arrow: which pictures it takes for a race or a special event, how
 * it mirrors, and how its texture offset moves over time. The fixture gives a TextureOffSet its
 * materials, textures and one particle system and steps a frame; the tests then call StartArrow
 * and read the materials back. Time passes only when the test world is stepped, so the offset can
 * be compared tick by tick. The quality level is shared by the whole process, so SetUp sets it and
 * TearDown resets it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/Keys.h"
#include "garage/TextureOffSet.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Texture2D.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// The tests compare textures by pointer, so a separate object for each role is enough and the
// pixels don't matter.
std::shared_ptr<Texture> Picture(const char* name) {
    auto t = std::make_shared<Texture2D>(2, 2);
    t->name = name;
    return t;
}

class TrackArrow : public ::testing::Test {
protected:
    // At sixty frames a second one tick of 0.1 s takes about six frames.
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    TextureOffSet* arrow = nullptr;
    ParticleSystem* sparks = nullptr;

    void SetUp() override {
        // Level 1 keeps the component alive; at level 0 it removes itself, as the last test shows.
        QualitySettings::SetQualityLevel(1);
        arrow = &world.CreateObject("Direction Arrows").AddComponent<TextureOffSet>();
        arrow->SpriteMaterial = std::make_shared<Material>();
        arrow->MiniMapLineMat = std::make_shared<Material>();
        arrow->RaceTexture = Picture("arrow");
        arrow->SpecialEventTexture = Picture("special arrow");
        arrow->FinishRaceTexture = Picture("finish");
        arrow->FinishSpecialEventTexture = Picture("special finish");
        arrow->LineRacePartMat = std::make_shared<Material>();
        arrow->LineSpecialPartMat = std::make_shared<Material>();
        sparks = &world.CreateObject("Sparks").AddComponent<ParticleSystem>();
        arrow->Particles.emplace_back(sparks);
        arrow->Xoffset = 0.5f;
        arrow->UpdateSpeed = 0.1f;
        world.StepFrame();
    }
    void TearDown() override { QualitySettings::Reset(); }

    float ShownX() const { return arrow->SpriteMaterial->mainTextureOffset().x; }
    // Steps to just past the next tick and reads the offset shown.
    float NextTick() {
        world.StepSeconds(arrow->UpdateSpeed);
        return ShownX();
    }
};

TEST_F(TrackArrow, ThePicturesFollowTheSpecialEventFlag) {
    struct Row {
        int ser;
        bool special;
    };
    // Only the value 1 selects the special event pictures. It stands between ordinary rows, so the
    // pictures must change to the special ones and back again on the same component.
    for (Row row : {Row{0, false}, Row{1, true}, Row{2, false}, Row{-1, false}}) {
        Vrak::Keys::Set(Vrak::Keys::kSER, row.ser);
        arrow->StartArrow(false);
        EXPECT_EQ(arrow->SpriteMaterial->mainTexture(), row.special ? arrow->SpecialEventTexture : arrow->RaceTexture)
            << "SER " << row.ser;
        EXPECT_EQ(arrow->MiniMapLineMat->mainTexture(),
                  row.special ? arrow->FinishSpecialEventTexture : arrow->FinishRaceTexture);
        EXPECT_EQ(sparks->material, row.special ? arrow->LineSpecialPartMat : arrow->LineRacePartMat);
    }
    Vrak::Keys::Set(Vrak::Keys::kSER, 0);
}

TEST_F(TrackArrow, AReversedRaceMirrorsTheArrow) {
    arrow->StartArrow(true);
    EXPECT_EQ(arrow->SpriteMaterial->mainTextureScale(), Vec2(-1, 1));
    // The second call must undo the mirroring, not keep or flip the scale left by the first.
    arrow->StartArrow(false);
    EXPECT_EQ(arrow->SpriteMaterial->mainTextureScale(), Vec2(1, 1));
}

TEST_F(TrackArrow, TheOffsetRunsToTenThenStartsAgainFromOneStep) {
    arrow->StartArrow(false);
    std::vector<float> shown;
    // Twenty ticks of 0.5 climb from 0.5 to 10.0. The other three show what follows the reset:
    // 1.0, 1.5 and 2.0, with 0.5 itself not seen.
    for (int k = 0; k < 23; ++k) shown.push_back(NextTick());
    for (int k = 0; k < 20; ++k) EXPECT_NEAR(shown[static_cast<size_t>(k)], 0.5f * static_cast<float>(k + 1), 1e-4f) << k;
    EXPECT_NEAR(shown[20], 1.0f, 1e-4f) << "the reset goes to one step, and the next tick adds one";
    EXPECT_NEAR(shown[21], 1.5f, 1e-4f);
    EXPECT_NEAR(shown[22], 2.0f, 1e-4f);
}

TEST_F(TrackArrow, ABackwardStepStaysBoundedToo) {
    arrow->Xoffset = -0.5f;
    arrow->StartArrow(false);
    float least = 0;
    // Without a bound, 100 ticks of -0.5 would reach -50. The lowest offset must lie between -10
    // and -9.5, so the scroll goes nearly the whole way before it starts again.
    for (int k = 0; k < 100; ++k) least = std::min(least, NextTick());
    EXPECT_GE(least, -10.0f);
    EXPECT_LE(least, -9.5f);
}

TEST_F(TrackArrow, StartingTwiceKeepsOneScrollAtTheSamePace) {
    arrow->StartArrow(false);
    NextTick();
    arrow->StartArrow(false);  // an online race's settings arriving
    // Read after the second start, so the test holds whether or not starting moves the offset. Two
    // scrolls running together would add 1.0 a tick instead of 0.5.
    const float before = ShownX();
    NextTick();
    EXPECT_NEAR(ShownX() - before, 0.5f, 1e-4f);
    NextTick();
    EXPECT_NEAR(ShownX() - before, 1.0f, 1e-4f);
}

TEST_F(TrackArrow, AtTheLowestQualityTheArrowGetsItsPicturesButStandsStill) {
    QualitySettings::SetQualityLevel(0);
    Vrak::Keys::Set(Vrak::Keys::kSER, 1);
    Ref<TextureOffSet> handle = *arrow;
    arrow->StartArrow(true);
    // The material and texture are copied out first, because the component is gone after the step
    // below and arrow may no longer be used.
    const auto material = arrow->SpriteMaterial;
    const auto special = arrow->SpecialEventTexture;
    EXPECT_EQ(material->mainTexture(), special);
    EXPECT_EQ(material->mainTextureScale(), Vec2(-1, 1));
    // One second is time for ten ticks, so an offset still at zero means that no scroll ran.
    world.StepSeconds(1);
    EXPECT_FALSE(handle) << "the component removes itself";
    EXPECT_EQ(material->mainTextureOffset(), Vec2(0, 0));
    Vrak::Keys::Set(Vrak::Keys::kSER, 0);
}

}  // namespace

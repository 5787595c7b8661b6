/*
 * Loads the menu scene at a chosen quality level and checks what its random dressing settles on:
 * one visible car per background spot, wearing one of its own paints, and a number of standing
 * figures that follows the level. Both tests go through the fixture's Open, which sets the level,
 * loads the scene and steps three frames before anything is inspected.
 */
#include <gtest/gtest.h>

#include "garage/RandomBackgroundCar.h"
#include "garage/RandomCharacterOnMenu.h"
#include "platform/assets/Resources.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Calendar.h"
#include "platform/store/SettingsStore.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/MenuScreens.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

class ShowroomDressing : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 60.0f};

    void SetUp() override {
        Resources::Initialise();
        scenes::RegisterAll();
        tolvan::testing::MarkMenuPopupsSeen();
    }
    // The quality level is static state that would outlive the test's world, so it is put back
    // here.
    void TearDown() override { QualitySettings::Reset(); }

    void Open(int quality) {
        QualitySettings::SetQualityLevel(quality);
        world.LoadSceneNow(scenes::kMenuScene);
        world.StepFrames(3);
    }

    // Counts with activeInHierarchy, so a figure under a switched-off parent is left out, and
    // empty slots in a spot's list are skipped.
    int ShownCharacters() {
        int shown = 0;
        for (auto* spot : world.FindObjectsOfType<RandomCharacterOnMenu>())
            for (const auto& c : spot->characters)
                if (c && c->activeInHierarchy()) ++shown;
        return shown;
    }
};

TEST_F(ShowroomDressing, EachBackgroundSpotShowsOneOfItsCarsInOneOfThePaints) {
    Open(1);
    auto spots = world.FindObjectsOfType<RandomBackgroundCar>();
    ASSERT_EQ(spots.size(), 2u);
    for (auto* spot : spots) {
        ASSERT_GE(spot->Cars.size(), 2u);
        int shown = 0;
        // The condition adds 1 or 0, so an empty car slot counts as not shown.
        for (const auto& car : spot->Cars) shown += car.car && car.car->activeInHierarchy();
        EXPECT_EQ(shown, 1);
        const auto& chosen = spot->Cars[static_cast<size_t>(spot->index)];
        EXPECT_TRUE(chosen.car->activeInHierarchy());
        ASSERT_FALSE(chosen.paints.empty());
        EXPECT_EQ(chosen.BodyMaterial->mainTexture(), chosen.paints[static_cast<size_t>(spot->PaintIndex)]);
    }
}

TEST_F(ShowroomDressing, FiguresStandAboutByQualityLevel) {
    for (auto [quality, figures] : {std::pair{0, 0}, {1, 1}, {2, 2}}) {
        Open(quality);
        EXPECT_EQ(ShownCharacters(), figures) << "at quality level " << quality;
    }
}

}  // namespace

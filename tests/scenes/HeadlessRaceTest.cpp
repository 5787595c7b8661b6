#include <gtest/gtest.h>

#include "common/Keys.h"
#include "platform/assets/Resources.h"
#include "race/RaceManager.h"
#include "scenes/HeadlessRace.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// Whole races on a real track, the autopilot at the wheel: every race type ends with the
// player's results and pays what it pays.
class HeadlessRace : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        Resources::Initialise();
        scenes::RegisterAll();
    }
};

TEST_P(HeadlessRace, AOneLapRaceEndsWithResults) {
    tolvan::testing::TestWorld world(1.0f / 60.0f);
    scenes::RaceOptions options;
    options.track = "Ovalis";
    options.raceType = GetParam();
    options.laps = 1;
    options.opponents = 3;
    options.autopilot = true;
    options.maxSeconds = 400;
    std::string error;
    ASSERT_TRUE(scenes::WriteHandOffKeys(options, error)) << error;
    scenes::RaceResult result = scenes::RunRace(world, options);
    EXPECT_TRUE(result.ended()) << GetParam() << " did not end in " << result.seconds << " s";
    if (result.finished) {
        EXPECT_GE(result.place, 1);
        EXPECT_LE(result.place, 4);
    }
    EXPECT_EQ(result.balance, Settings::GetInt(Vrak::Keys::kCurrency.name, 0)) << "the wallet and the key agree";
}

INSTANTIATE_TEST_SUITE_P(EveryRaceType, HeadlessRace,
                         ::testing::Values("Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints",
                                           "Elimination", "Drift"));

TEST(HeadlessRaceOptions, BadNamesAreRefusedBeforeAnythingIsWritten) {
    tolvan::testing::TestWorld world;
    scenes::RegisterAll();
    scenes::RaceOptions options;
    options.raceType = "circuit";  // stored enum names are case-sensitive
    std::string error;
    EXPECT_FALSE(scenes::WriteHandOffKeys(options, error));
    EXPECT_NE(error.find("circuit"), std::string::npos);
    EXPECT_FALSE(Settings::HasKey(Vrak::Keys::kRaceType.name));
    options.raceType.reset();
    options.car = "NoSuchCar";
    EXPECT_FALSE(scenes::WriteHandOffKeys(options, error));
}

}  // namespace

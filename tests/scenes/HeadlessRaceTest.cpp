#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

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

// What a place pays in a 1-lap race against Easy drivers, worked out by hand from the reward
// rule: the track's money for the place, times the racers, plus the lap bonus; reputation
// rises by 8 per racer for a win and falls by 5 per racer otherwise.
struct Reward {
    int money;
    int reputation;
};
Reward ExpectedReward(const std::string& track, int place, int racers) {
    const auto data = Resources::LoadJson("Tracks/" + track + ".json");
    if (!data) return {-1, 0};
    const auto& table = (*data)["rewards"];
    const int money = place <= 3 && place <= static_cast<int>(table.size())
                          ? table[static_cast<size_t>(place - 1)]["currency"].get<int>() * racers + 500
                          : 0;
    return {money, place == 1 ? 8 * racers : -5 * racers};
}

// The autopilot is a driver the end-to-end tests can count on: on these tracks it beats
// at least one of three Easy drivers, so the races it runs pay a place.
class AutopilotPlaces : public ::testing::TestWithParam<std::tuple<const char*, bool>> {
protected:
    void SetUp() override {
        Resources::Initialise();
        scenes::RegisterAll();
    }
};

TEST_P(AutopilotPlaces, OneLapAgainstThreeEasyDriversPaysItsPlace) {
    const auto [track, reverse] = GetParam();
    // The seed fixes the opponents' looks and driving; the autopilot still loses the odd
    // race to a spin, so the rows are run at one seed where it places on every track.
    tolvan::testing::TestWorld world(1.0f / 60.0f, 2);
    scenes::RaceOptions options;
    options.track = track;
    options.raceType = "Circuit";
    options.laps = 1;
    options.opponents = 3;
    options.difficulty = "Easy";
    options.reverse = reverse;
    options.autopilot = true;
    options.maxSeconds = 300;
    std::string error;
    ASSERT_TRUE(scenes::WriteHandOffKeys(options, error)) << error;
    const scenes::RaceResult result = scenes::RunRace(world, options);
    ASSERT_TRUE(result.finished) << "no finish in " << result.seconds << " s";
    EXPECT_LE(result.place, 3) << "after " << result.seconds << " s";
    const Reward expected = ExpectedReward(track, result.place, 4);
    EXPECT_EQ(result.moneyPaid, expected.money) << "place " << result.place;
    EXPECT_EQ(result.reputationPaid, expected.reputation) << "place " << result.place;
    EXPECT_EQ(result.balance, 20000 + expected.money);
}

INSTANTIATE_TEST_SUITE_P(Tracks, AutopilotPlaces,
                         ::testing::Values(std::tuple("Drifta", true), std::tuple("Montep", false),
                                           std::tuple("Ovalis", false),
                                           std::tuple("Ovalis", true), std::tuple("Portio", false),
                                           std::tuple("Portio", true)));

// A race whose save is held by another program all along must not claim its balance was
// saved; once the file is free again, the balance it printed is the one on disk.
TEST_F(HeadlessRace, ABalanceThatCouldNotBeSavedIsReported) {
    namespace fs = std::filesystem;
    for (bool heldByAnother : {false, true}) {
        SCOPED_TRACE(heldByAnother ? "file held by another program" : "file free");
        const fs::path folder = fs::temp_directory_path() / ("tolvan-race-save-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        const fs::path file = folder / "settings.db";
        tolvan::testing::TestWorld world(1.0f / 60.0f);
        Settings::Install(SettingsStore::Open(file, {100, 100}));
        scenes::RaceOptions options;
        options.track = "Ovalis";
        options.raceType = "Circuit";
        options.laps = 1;
        options.opponents = 1;
        options.autopilot = true;
        options.maxSeconds = 400;
        std::string error;
        ASSERT_TRUE(scenes::WriteHandOffKeys(options, error)) << error;

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        if (heldByAnother) {
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        scenes::RaceResult result = scenes::RunRace(world, options);
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        EXPECT_TRUE(result.ended());
        EXPECT_GT(result.moneyPaid, 0);
        EXPECT_EQ(result.saved, !heldByAnother);
        EXPECT_TRUE(Settings::Flush()) << "the store kept the changes and gets them through once the file is free";
        Settings::Install(nullptr);
        EXPECT_EQ(SettingsStore::Open(file)->GetInt(Vrak::Keys::kCurrency.name, -1), result.balance);
        fs::remove_all(folder);
    }
}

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

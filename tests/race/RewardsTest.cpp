/*
 * Checks what a finished race pays and how it changes reputation, by calling CalculateRaceRewards
 * on a session built by hand and reading the stored settings back. The money is a place part,
 * scaled by field size, difficulty, driving aid and special event, plus 500 for each lap. Settings
 * go in before the session is spawned, because it takes its special-event and online multipliers
 * from them as it wakes.
 */
#include <gtest/gtest.h>

#include "race/PlayerData.h"
#include "race/RaceManager.h"
#include "support/TestWorld.h"

using namespace tolvan;
using namespace Vrak;
using tolvan::testing::TestWorld;

namespace {

// One row of the table: the session's settings, then the expected changes. Reputation and money
// are differences from the seeded balances, not final values.
struct RewardCase {
    const char* what;
    RaceType type;
    int racers;
    AiDifficulty difficulty;
    int laps;
    int place;
    int helpValue;
    int reputationChange;
    int wins;
    int money;  // 0: nothing paid
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// RewardCase. Failures then print the description instead of raw bytes.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.what; }

// A session that woke offline with its difficulty, then finished with these settings.
RaceManager& FinishedSession(TestWorld& world, RaceType type, int racers, AiDifficulty difficulty, int laps) {
    // Holds back waking until the function returns, so the session sees the difficulty assigned
    // below when it derives its multiplier.
    World::AwakeBatch batch(world);
    auto& race = world.Spawn<RaceManager>("RaceManager");
    race.aiDifficulty = difficulty;
    race._raceType = type;
    race.totalRacers = racers;
    race.totalLaps = laps;
    // Rows run from first place down, and fourth place has none.
    race.raceRewards = {{1000, "", ""}, {500, "", ""}, {250, "", ""}};
    return race;
}

}  // namespace

class RewardTable : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardTable, PlaceDifficultyAndRaceTypeDecideReputationAndMoney) {
    const RewardCase& c = GetParam();
    TestWorld world;
    Settings::SetInt("Reputation", 100);
    Settings::SetInt("Currency", 5000);
    // Left unwritten for 0, so those rows also cover a player who has no such key.
    if (c.helpValue) Settings::SetInt("HelpValue", c.helpValue);
    RaceManager& race = FinishedSession(world, c.type, c.racers, c.difficulty, c.laps);

    race.CalculateRaceRewards(c.place);

    EXPECT_EQ(Settings::GetInt("Reputation"), 100 + c.reputationChange);
    EXPECT_EQ(Settings::GetInt("WinnedRace"), c.wins);
    EXPECT_EQ(Settings::GetInt("Currency"), 5000 + c.money);
    if (c.money) {
        EXPECT_EQ(race.Rewards, c.money);
    }
}

// A circuit win on Hard is 1000 × 4 racers × 3 = 12000 plus 3 laps × 500, giving 13500. Drift uses
// 3 in place of the racer count: 1000 × 3 × 2 + 1000 = 7000 on Medium. Aid 2 shows that rounding
// comes before the difficulty factor: 4000 / 3 becomes 1333, then 3999 rather than 4000.
// Reputation ignores the aid; wins fit 8 × racers × difficulty, so 8 × 4 × 3 = 96.
INSTANTIATE_TEST_SUITE_P(
    Places, RewardTable,
    ::testing::Values(
        RewardCase{"circuit win", RaceType::Circuit, 4, AiDifficulty::Hard, 3, 1, 0, 96, 1, 13500},
        RewardCase{"circuit second", RaceType::Circuit, 4, AiDifficulty::Hard, 3, 2, 0, -60, 0, 7500},
        RewardCase{"circuit third", RaceType::Circuit, 4, AiDifficulty::Hard, 3, 3, 0, -60, 0, 3 * 1000 + 1500},
        RewardCase{"circuit fourth", RaceType::Circuit, 4, AiDifficulty::Hard, 3, 4, 0, -60, 0, 0},
        RewardCase{"driving aid 1 halves the place part", RaceType::Circuit, 4, AiDifficulty::Hard, 3, 1, 1, 96, 1,
                   7500},
        RewardCase{"driving aid 2 divides it by 3", RaceType::Circuit, 4, AiDifficulty::Hard, 3, 1, 2, 96, 1,
                   3 * 1333 + 1500},
        RewardCase{"a negative aid level pays no place part", RaceType::Circuit, 4, AiDifficulty::Hard, 3, 1, -3, 96,
                   1, 1500},
        RewardCase{"easy elimination win", RaceType::Elimination, 6, AiDifficulty::Easy, 2, 1, 0, 48, 1, 7000},
        RewardCase{"drift gold", RaceType::Drift, 1, AiDifficulty::Medium, 2, 1, 0, 48, 1, 7000},
        RewardCase{"drift silver keeps reputation", RaceType::Drift, 1, AiDifficulty::Medium, 2, 2, 0, 0, 0,
                   3000 + 1000},
        RewardCase{"drift without a medal", RaceType::Drift, 1, AiDifficulty::Medium, 2, 4, 0, 0, 0, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Rewards, AWinRepaysTheFeeAndClearsTheSpecialEventKeys) {
    TestWorld world;
    Settings::SetInt("SER", 1);
    Settings::SetInt("EntryFee", 700);
    RaceManager& race = FinishedSession(world, RaceType::Circuit, 4, AiDifficulty::Hard, 3);
    ASSERT_EQ(race.SERmul, 2);
    race.CalculateRaceRewards(1);
    // The double applies to the place part alone; the lap money and the returned fee are added
    // once.
    EXPECT_EQ(race.Rewards, 2 * 12000 + 1500 + 700);
    // The default of -1 tells a key written as 0 from one that was deleted.
    EXPECT_EQ(Settings::GetInt("SER", -1), 0);
    EXPECT_EQ(Settings::GetInt("EntryFee", -1), 0);
}

TEST(Rewards, FourthPlaceAndDriftLeaveTheSpecialEventKeysSet) {
    // Fourth place and a drift win take different paths, and neither may use up the special event.
    for (auto [type, place] : {std::pair{RaceType::Circuit, 4}, std::pair{RaceType::Drift, 1}}) {
        TestWorld world;
        Settings::SetInt("SER", 1);
        Settings::SetInt("EntryFee", 700);
        RaceManager& race = FinishedSession(world, type, 4, AiDifficulty::Easy, 1);
        race.CalculateRaceRewards(place);
        EXPECT_EQ(Settings::GetInt("SER"), 1);
        EXPECT_EQ(Settings::GetInt("EntryFee"), 700);
    }
}

TEST(Rewards, AnOnlineRaceCountsAsHardWithoutTheSpecialEventDouble) {
    TestWorld world;
    Settings::SetInt("Multiplayer", 1);
    Settings::SetInt("SER", 1);
    RaceManager& race = FinishedSession(world, RaceType::Circuit, 2, AiDifficulty::Easy, 1);
    // Easy was passed in, yet the multiplier is that of Hard, and the special-event key is ignored
    // as well.
    EXPECT_EQ(race.DifMul, 3);
    EXPECT_EQ(race.SERmul, 1);
    race.CalculateRaceRewards(1);
    EXPECT_EQ(race.Rewards, 3 * 2000 + 500);
}

TEST(Rewards, HalvesRoundToTheEvenNeighbour) {
    // A drift gold at Easy with c = 3: PCmul × 9 + one lap's 500.
    for (auto [pcmul, expected] : {std::pair{0.5f, 504}, std::pair{1.5f, 514}, std::pair{2.5f, 522}}) {
        // The place parts are 4.5, 13.5 and 22.5, which become 4, 14 and 22. Rounding halves
        // upwards would give 505 and 523 for the first and last.
        TestWorld world;
        RaceManager& race = FinishedSession(world, RaceType::Drift, 1, AiDifficulty::Easy, 1);
        race.raceRewards = {{3, "", ""}};
        // Overwrites the value the session woke with, so it has to come after the spawn and before
        // the calculation.
        race.PCmul = pcmul;
        race.CalculateRaceRewards(1);
        EXPECT_EQ(race.Rewards, expected) << pcmul;
    }
}

TEST(Rewards, MoneyIsAddedToTheStoredBalanceNotToAStaleCopy) {
    TestWorld world;
    // Fills the in-memory copy before the key changes behind its back. Paying from that copy would
    // lose the 100, and afterwards both must agree.
    PlayerData::LoadCurrency();
    Settings::SetInt("Currency", 100);  // written straight to the key by another screen
    RaceManager& race = FinishedSession(world, RaceType::Circuit, 2, AiDifficulty::Easy, 1);
    race.CalculateRaceRewards(1);
    EXPECT_EQ(Settings::GetInt("Currency"), 100 + 2000 + 500);
    EXPECT_EQ(PlayerData::currency, 100 + 2000 + 500);
}

TEST(Rewards, APlaceMissingFromTheTablePaysOnlyTheLapsAndIsLogged) {
    TestWorld world;
    LogCapture log;
    RaceManager& race = FinishedSession(world, RaceType::Circuit, 4, AiDifficulty::Easy, 2);
    // Drops the third row, so third place finds no entry. Unlike fourth place it still earns its
    // laps, 2 × 500.
    race.raceRewards.resize(2);
    race.CalculateRaceRewards(3);
    EXPECT_EQ(race.Rewards, 1000);
    EXPECT_TRUE(log.Contains("No reward for place 3"));
}

TEST(Rewards, AFirstLossOfANewPlayerStoresANegativeReputation) {
    TestWorld world;
    RaceManager& race = FinishedSession(world, RaceType::Checkpoints, 1, AiDifficulty::Medium, 1);
    race.CalculateRaceRewards(2);
    // With no stored value the count starts from 0, and the loss is not clamped there.
    EXPECT_EQ(Settings::GetInt("Reputation"), -10);
}

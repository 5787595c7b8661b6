/*
 * Checks that race type and AI difficulty are stored under their names, and that reading them back
 * tells a valid name from a wrong or missing one. Values go in through Keys::Set or as raw strings
 * and come out of Keys::GetIfPresent, which answers nullopt when it has no value to give.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/Keys.h"
#include "common/RaceEnums.h"
#include "platform/store/SettingsStore.h"

using namespace Vrak;

namespace {

class StoredEnums : public ::testing::Test {
protected:
    void SetUp() override { tolvan::Settings::Install(tolvan::SettingsStore::InMemory()); }
};

TEST_F(StoredEnums, EveryValueIsStoredAsItsNameAndReadBack) {
    // Walks the numeric values from 0 up to Drift, so a race type placed after Drift would go
    // untested until this bound is moved.
    for (int i = 0; i <= static_cast<int>(RaceType::Drift); ++i) {
        auto type = static_cast<RaceType>(i);
        Keys::Set(Keys::kRaceType, type);
        // Read as a raw string under the literal key, which pins the key's spelling and shows that
        // a name is stored, not a number.
        EXPECT_EQ(tolvan::Settings::GetString("RaceType"), ToString(type));
        EXPECT_EQ(Keys::GetIfPresent(Keys::kRaceType), type);
    }
    for (int i = 0; i <= static_cast<int>(AiDifficulty::Hard); ++i) {
        auto difficulty = static_cast<AiDifficulty>(i);
        Keys::Set(Keys::kAiDifficulty, difficulty);
        EXPECT_EQ(Keys::GetIfPresent(Keys::kAiDifficulty), difficulty);
    }
    // The loop compares against ToString itself and would accept a renamed value; these literals
    // would not.
    EXPECT_EQ(ToString(RaceType::LapKnockout), "LapKnockout");
    EXPECT_EQ(ToString(AiDifficulty::Medium), "Medium");
}

TEST_F(StoredEnums, OnlyTheExactNameMatches) {
    struct Case {
        const char* stored;
        std::optional<RaceType> expected;
    };
    // Case, spaces around or inside the name, an empty string and the number 0 must each fail to
    // match, with no trimming and no fallback to a first value.
    for (const Case& c : {Case{"Circuit", RaceType::Circuit}, Case{"SpeedTrap", RaceType::SpeedTrap},
                          Case{"circuit", std::nullopt}, Case{"CIRCUIT", std::nullopt}, Case{" Circuit", std::nullopt},
                          Case{"Circuit ", std::nullopt}, Case{"", std::nullopt}, Case{"0", std::nullopt},
                          Case{"Speed Trap", std::nullopt}}) {
        tolvan::Settings::SetString("RaceType", c.stored);
        EXPECT_EQ(Keys::GetIfPresent(Keys::kRaceType), c.expected) << '"' << c.stored << '"';
    }
    tolvan::Settings::SetString("AiDifficulty", "hard");
    EXPECT_EQ(Keys::GetIfPresent(Keys::kAiDifficulty), std::nullopt);
}

TEST_F(StoredEnums, AMissingKeyLeavesTheScenesValue) {
    EXPECT_EQ(Keys::GetIfPresent(Keys::kRaceType), std::nullopt);
    EXPECT_EQ(Keys::GetIfPresent(Keys::kAiDifficulty), std::nullopt);
    EXPECT_EQ(Keys::GetIfPresent(Keys::kLaps), std::nullopt);
    // Without this case, a reader that took 0 for "not stored" would pass the checks above.
    tolvan::Settings::SetInt("Laps", 0);
    EXPECT_EQ(Keys::GetIfPresent(Keys::kLaps), 0) << "a stored 0 is a value, not a missing key";
}

}  // namespace

#include <cmath>

#include "common/Keys.h"
#include "race/PlayerData.h"
#include "race/RaceManager.h"

namespace Vrak {

namespace {
constexpr std::string_view kHelpValueOption = "HelpValue";  // driving-aid level, 0 when missing
constexpr int kPaidPlaces = 3;
constexpr int kLapBonus = 500;

// Nearest integer, halves to the even neighbour.
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }
}  // namespace

void RaceManager::CalculateRaceRewards(int pos) {
    int reputation = Keys::Get(Keys::kReputation);
    if (_raceType != RaceType::Drift) {
        const int r = totalRacers * DifMul;
        if (pos == 1) {
            Keys::Set(Keys::kReputation, reputation + 8 * r);
            Keys::Set(Keys::kWinnedRace, Keys::Get(Keys::kWinnedRace) + 1);
        } else {
            Keys::Set(Keys::kReputation, reputation - 5 * r);
        }
    } else if (pos == 1) {
        Keys::Set(Keys::kReputation, reputation + 24 * DifMul);
        Keys::Set(Keys::kWinnedRace, Keys::Get(Keys::kWinnedRace) + 1);
    }

    if (pos > kPaidPlaces) return;

    int c = 0;
    if (pos >= 1 && pos <= static_cast<int>(raceRewards.size())) {
        c = raceRewards[pos - 1].currency;
    } else {
        Log::Warningf("No reward for place {}: the table has {} entries", pos, raceRewards.size());
    }

    const float laps = static_cast<float>(totalLaps * kLapBonus);
    if (_raceType == RaceType::Drift) {
        Rewards = RoundHalfEven(PCmul * static_cast<float>(c * DifMul * SERmul * 3) + laps);
    } else {
        // A negative aid level is no level the options offer; like -1 it pays no place money.
        const int h = Settings::GetInt(kHelpValueOption, 0);
        const int q = h + 1 <= 0 ? 0 : (c * totalRacers) / (h + 1);
        const int fee = Keys::Get(Keys::kEntryFee);
        Rewards = RoundHalfEven(PCmul * static_cast<float>(DifMul * SERmul * q) + laps + static_cast<float>(fee));
        Keys::Set(Keys::kEntryFee, 0);
        Keys::Set(Keys::kSER, 0);
    }
    PlayerData::AddCurrency(Rewards);
}

}  // namespace Vrak

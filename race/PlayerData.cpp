/*
 * Keeps the money in a static balance and mirrors it to Settings. Adding and deducting both
 * re-read the stored value, check or clamp the new one in memory and then save, so a direct change
 * to currency that was not saved is overwritten by the next such call.
 */
#include "race/PlayerData.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/Keys.h"

namespace Vrak {

int PlayerData::startingCurrency = Keys::kCurrency.missing;
int PlayerData::currency = 0;

void PlayerData::LoadCurrency() {
    if (Settings::HasKey(Keys::kCurrency.name)) {
        currency = Settings::GetInt(Keys::kCurrency.name, startingCurrency);
    } else {
        currency = startingCurrency;
        SaveCurrency();
    }
}

bool PlayerData::SaveCurrency() {
    if (Settings::SetInt(Keys::kCurrency.name, currency)) return true;
    Log::Errorf("The balance of {} could not be saved", currency);
    return false;
}

bool PlayerData::AddCurrency(int amount) {
    LoadCurrency();
    // A huge reward or cheat amount saturates rather than wrapping to a negative balance.
    int64_t sum = static_cast<int64_t>(currency) + amount;
    currency = static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
    return SaveCurrency();
}

bool PlayerData::DeductCurrency(int amount) {
    LoadCurrency();
    // Zero passes, and an amount equal to the balance empties it. The true returned below means
    // the amount was covered, whether or not the save succeeded.
    if (amount < 0 || amount > currency) {
        Log::Warningf("Deduction of {} refused: the balance is {}", amount, currency);
        return false;
    }
    currency -= amount;
    SaveCurrency();
    return true;
}

void PlayerData::ClearData() {
    Settings::DeleteAll();
    currency = startingCurrency;
    SaveCurrency();
    Log::Info("Player data has been reset.");
}

void PlayerData::Unlock(const std::string& name) { Settings::SetInt(name, 1); }

}  // namespace Vrak

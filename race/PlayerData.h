#pragma once
// The player's money: one balance shared by every scene, kept under "Currency".
// Other components also write "Currency" directly, so every change re-reads it first.
#include <string>

#include "common/Platform.h"

namespace Vrak {

class PlayerData : public Component {
public:
    static int startingCurrency;  // money of a new player
    static int currency;          // the balance in memory; the shops change it and then save

    // Reads "Currency"; a new player's starting balance is stored at once, so readers
    // of the key and the wallet never show two different balances.
    static void LoadCurrency();
    // False, with an error line, when the balance could not be committed to the save: it is
    // kept in memory and the store retries it with its next write.
    static bool SaveCurrency();
    static bool AddCurrency(int amount);  // false when the new balance could not be saved
    // Takes `amount` from the stored balance. Refused, with nothing written, when the
    // balance is short or the amount negative.
    static bool DeductCurrency(int amount);
    static void ClearData();
    static void Unlock(const std::string& name);
};

}  // namespace Vrak

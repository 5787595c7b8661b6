/*
 * Reads and charges a balance kept in the settings store, holding no copy of its own.
 */
#include "garage/OlderWallet.h"

#include "common/Keys.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace Vrak::OlderWallet {

static_assert(kStartMoney == Keys::kMoney.missing);

int Balance() { return tolvan::Settings::GetInt(Keys::kMoney.name, kStartMoney); }

bool TryPay(int price) {
    // A negative price would pass the balance check below and, when subtracted, add money.
    if (price < 0) {
        tolvan::Log::Warningf("A price of {} is not charged", price);
        return false;
    }
    const int balance = Balance();
    if (balance < price) return false;
    tolvan::Settings::SetInt(Keys::kMoney.name, balance - price);
    return true;
}

}  // namespace Vrak::OlderWallet

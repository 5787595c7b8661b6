/*
 * Checks that the player's balance is read from the stored "Currency" key before it is changed,
 * and that key and static copy agree afterwards. The fixture gives each test a new in-memory
 * store.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "race/PlayerData.h"

using namespace tolvan;
using Vrak::PlayerData;

namespace {

class Wallet : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Install(SettingsStore::InMemory());
        // The balance is static and would otherwise carry over from the test before.
        PlayerData::currency = 0;
    }
};

TEST_F(Wallet, ANewPlayerStartsWith20000AndTheKeyIsStored) {
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, 20000);
    // A component that reads "Currency" itself, with 0 as its default, sees the same balance.
    EXPECT_EQ(Settings::GetInt("Currency", 0), 20000);
}

TEST_F(Wallet, AddingReadsTheStoredBalanceFirst) {
    PlayerData::currency = 5000;  // stale: another component wrote the key since
    Settings::SetInt("Currency", 700);
    // 700 + 100, not 5000 + 100: the stored key wins over the copy in memory.
    PlayerData::AddCurrency(100);
    EXPECT_EQ(PlayerData::currency, 800);
    EXPECT_EQ(Settings::GetInt("Currency"), 800);

    Settings::DeleteKey("Currency");
    // With the key gone, the opening 20000 is the base.
    PlayerData::AddCurrency(50);
    EXPECT_EQ(Settings::GetInt("Currency"), 20050);
}

TEST_F(Wallet, DeductingReadsTheStoredBalanceFirst) {
    PlayerData::currency = 5000;
    Settings::SetInt("Currency", 1000);  // e.g. an entry fee taken earlier on the same screen
    EXPECT_TRUE(PlayerData::DeductCurrency(300));
    EXPECT_EQ(PlayerData::currency, 700);
    EXPECT_EQ(Settings::GetInt("Currency"), 700);
}

TEST_F(Wallet, ADeductionBeyondTheBalanceIsRefusedAndNothingIsWritten) {
    struct Case {
        int stored, amount;
        bool accepted;
        int after;
    };
    // Spending the whole balance or nothing is accepted; a negative amount is refused, as it would
    // add money.
    for (const Case& c : {Case{300, 500, false, 300}, Case{300, 300, true, 0}, Case{0, 1, false, 0},
                          Case{-40, 10, false, -40}, Case{300, -50, false, 300}, Case{300, 0, true, 300}}) {
        Settings::SetInt("Currency", c.stored);
        // Made anew per case, so a refusal logged earlier cannot count.
        LogCapture log;
        EXPECT_EQ(PlayerData::DeductCurrency(c.amount), c.accepted) << c.stored << " - " << c.amount;
        EXPECT_EQ(Settings::GetInt("Currency"), c.after) << c.stored << " - " << c.amount;
        EXPECT_EQ(PlayerData::currency, c.after);
        EXPECT_EQ(log.Contains("refused"), !c.accepted);
    }
}

}  // namespace

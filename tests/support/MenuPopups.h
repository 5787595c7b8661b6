#pragma once
// The menu opens the day's jackpot and, on a first visit, the tutorial over everything;
// tests that tap or look at the menu behind them mark both as seen.
#include "platform/services/Calendar.h"
#include "platform/store/SettingsStore.h"

namespace tolvan::testing {

inline void MarkMenuPopupsSeen() {
    Settings::SetInt("RewardDay", Calendar::TodayNumber());
    Settings::SetInt("Tutorial", 1);
}

}  // namespace tolvan::testing

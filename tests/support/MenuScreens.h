#pragma once
// What the tests of the shipped menu screens share: the scenes registered, input cleared,
// a 1280x720 screen, and the menu's pop-ups marked as seen. The menu opens the day's
// jackpot and, on a first visit, the tutorial over everything; tests that tap or look at
// the menu behind them mark both as seen.
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/services/Calendar.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

namespace tolvan::testing {

inline void MarkMenuPopupsSeen() {
    Settings::SetInt("RewardDay", Calendar::TodayNumber());
    Settings::SetInt("Tutorial", 1);
}

inline void PrepareMenuScreens(TestWorld& world) {
    Resources::Initialise();
    scenes::RegisterAll();
    Input::state().Reset();
    EventSystem::Of(world).SetScreenSize({1280, 720});
    MarkMenuPopupsSeen();
}

}  // namespace tolvan::testing

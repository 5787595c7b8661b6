// The two online/offline switchers, each online and offline: what is enabled, what is
// destroyed, and what is left of the switcher and its object a frame later.
#include <gtest/gtest.h>

#include "online/MultiplayerRaceOptimizer.h"
#include "online/MultiplyaerOptimizer.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Two distinct empty types, so the online and the offline script are separate components and the
// test can tell which of them a switcher acted on.
class Script : public Component {};
class OtherScript : public Component {};

struct SwitchCase {
    const char* name;
    bool raceOptimizer;  // MultiplayerRaceOptimizer, else MultiplyaerOptimizer
    int multiplayer;
    // What must still exist after two frames; a false flag means the thing has to be destroyed,
    // not merely disabled.
    bool objectStays, viewStays, onlineStays, offlineStays;
};

class Switchers : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(Switchers, KeepEnableOrDestroyAndGo) {
    const SwitchCase& c = GetParam();
    TestWorld world{1.0f / 30.0f};
    Settings::SetInt("Multiplayer", c.multiplayer);
    SceneObject& o = world.CreateObject("Switched");
    // The view is built online, so the switcher, not the view itself, decides offline.
    Settings::SetInt("Multiplayer", 1);
    auto& view = o.AddComponent<NetworkView>();
    Settings::SetInt("Multiplayer", c.multiplayer);
    // The view and the online script start disabled, so finding them enabled at the end of an
    // online case must be the switcher's doing.
    view.SetEnabled(false);
    auto& online = o.AddComponent<Script>();
    online.SetEnabled(false);
    auto& offline = o.AddComponent<OtherScript>();
    // The plain references above dangle once their targets are destroyed. These Refs turn false
    // instead, so they can be tested after the frames have run.
    Ref<SceneObject> object(&o);
    Ref<Component> v(&view), on(&online), off(&offline), switcher;
    if (c.raceOptimizer) {
        auto& s = o.AddComponent<MultiplayerRaceOptimizer>();
        s.MultiplyaerScripts.emplace_back(&online);
        s.view = view;
        switcher = Ref<Component>(&s);
    } else {
        auto& s = o.AddComponent<MultiplyaerOptimizer>();
        s.MultiplyaerScripts.emplace_back(&online);
        s.SinglePlayerScripts.emplace_back(&offline);
        s.view = view;
        switcher = Ref<Component>(&s);
    }
    world.StepFrame();
    world.StepFrame();
    EXPECT_FALSE(switcher) << "the switcher goes";
    EXPECT_EQ(static_cast<bool>(object), c.objectStays);
    EXPECT_EQ(static_cast<bool>(v), c.viewStays);
    EXPECT_EQ(static_cast<bool>(on), c.onlineStays);
    EXPECT_EQ(static_cast<bool>(off), c.offlineStays);
    // Both offline cases destroy the view and the online script, so there is no enabled state to
    // look at. The && makes a lost component fail the check instead of being dereferenced.
    if (c.multiplayer == 1) {
        EXPECT_TRUE(v && v->enabled());
        EXPECT_TRUE(on && on->enabled());
    }
}

// The race switcher is never given the offline script: online it therefore stays, and offline it
// goes along with the whole object. The other switcher keeps the object in both modes and destroys
// the list that does not fit the mode.
INSTANTIATE_TEST_SUITE_P(
    BothModes, Switchers,
    ::testing::Values(SwitchCase{"RaceOptimizerOnline", true, 1, true, true, true, true},
                      SwitchCase{"RaceOptimizerOffline", true, 0, false, false, false, false},
                      SwitchCase{"OptimizerOnline", false, 1, true, true, true, false},
                      SwitchCase{"OptimizerOffline", false, 0, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

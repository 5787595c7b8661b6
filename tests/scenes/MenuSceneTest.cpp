/*
 * Drives the menu scene as a player would, with taps on named widgets and key or controller
 * presses, then checks the menu's state, the stored settings and the labels that follow. The tests
 * reach the hub through OpenMenu, which loads the scene and runs a few frames before handing over
 * the manager. Settings and Input are reached through static calls, so values put there carry
 * across scene loads inside a test. The last test depends on that most: it buys a track, races on
 * it and looks for the reward in the wallet once the menu is back.
 */
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "menus/MenuInput.h"
#include "menus/MenuManager.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Calendar.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Format.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"
#include "scenes/Autopilot.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/MenuScreens.h"
#include "support/ScreenTaps.h"
#include "support/TestWorld.h"

using namespace tolvan;
using Vrak::MenuManager;

namespace {

// GoogleTest builds a new fixture object for each test, so `world` starts fresh each time. The
// input state is static and is not part of that object, which is why TearDown resets it.
class MenuScene : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 60.0f};

    void SetUp() override {
        tolvan::testing::PrepareMenuScreens(world);
    }
    void TearDown() override { Input::state().Reset(); }

    // The returned reference belongs to the menu loaded by this call. After a later scene load, go
    // through MenuManager::instance again, as the race test does on its way back.
    MenuManager& OpenMenu() {
        world.LoadSceneNow(scenes::kMenuScene);
        world.StepFrames(3);
        EXPECT_TRUE(MenuManager::instance);
        return *MenuManager::instance;
    }

    // The active widget at this path under the menu's canvas ("Main Panel/Race Button").
    SceneObject* Widget(const std::string& root, const std::string& path) { return tolvan::testing::ShownWidget(world, root, path); }

    // Presses and releases the pointer at the middle of a widget, as a finger would.
    void Tap(SceneObject* widget) { tolvan::testing::TapWidget(world, widget, widget ? widget->name() : "a widget"); }
};

TEST_F(MenuScene, TheFirstVisitOfADayOffersTheJackpotOverTheMenu) {
    // Without a stored reward day the visit counts as the day's first. Both settings have to be in
    // place before OpenMenu, and 1000 is the base the wallet is compared with afterwards.
    Settings::DeleteKey("RewardDay");
    Settings::SetInt("Currency", 1000);
    OpenMenu();
    SceneObject* card = Widget("Menu UI", "Jackpot/Card 2");
    ASSERT_TRUE(card) << "the jackpot shows";
    Tap(card);
    // Five seconds are about 300 frames at this step, enough for the card to pay out and the panel
    // to close.
    world.StepSeconds(5);
    // Widget finds shown widgets, so a null result here means that the panel is no longer on
    // screen.
    EXPECT_FALSE(Widget("Menu UI", "Jackpot"));
    EXPECT_GT(Settings::GetInt("Currency"), 1000);
    Tap(Widget("Menu UI", "Main Panel/Race Button"));  // the menu is usable again
    EXPECT_EQ(MenuManager::instance->state, MenuManager::State::TrackSelect);
}

TEST_F(MenuScene, EveryCarAndTrackIsListedWithAFreeOneFirst) {
    MenuManager& hub = OpenMenu();
    ASSERT_EQ(hub.menuVehicles.size(), 8u);
    EXPECT_EQ(hub.menuVehicles[0].resourceName, "DefaultCar");
    EXPECT_TRUE(hub.menuVehicles[0].unlocked);
    // A car appears in two forms: the template the race instantiates, found by resource name, and
    // the showroom copy held by the menu. The copy must have a model but no Rigidbody, or physics
    // would move it on its stand.
    for (const auto& v : hub.menuVehicles) {
        EXPECT_TRUE(World::HasTemplate("PlayerVehicles/" + v.resourceName)) << v.name;
        EXPECT_TRUE(v.vehicle && v.CamPivot) << v.name;
        EXPECT_TRUE(v.vehicle->GetComponentInChildren<MeshRenderer>(true)) << v.name << " has a model";
        EXPECT_FALSE(v.vehicle->GetComponentInChildren<Rigidbody>(true)) << v.name << " does not drive in the showroom";
    }
    // Comparing with the scene catalog makes this fail when a track scene is added without a menu
    // entry.
    ASSERT_EQ(hub.menuTracks.size(), scenes::TrackScenes().size());
    for (const auto& t : hub.menuTracks) {
        EXPECT_TRUE(World::HasScene(t.sceneName)) << t.name;
        EXPECT_TRUE(t.image.texture) << t.name << " has a preview picture";
    }
    EXPECT_TRUE(hub.menuTracks[0].unlocked);
    // The rewards form a list parallel to the tracks, so the two must stay equal in length.
    EXPECT_EQ(hub.RaceTracksReward.size(), hub.menuTracks.size());
}

TEST_F(MenuScene, KeysBrowseChooseAndGoBack) {
    MenuManager& hub = OpenMenu();
    auto& input = *world.FindObjectOfType<Vrak::MenuInput>();
    // The frame after the release lets the menu see the key up. Without it, two presses of the
    // same key in a row could look like one long hold.
    auto press = [&](KeyCode key) {
        Input::state().PressKey(key);
        world.StepFrame();
        Input::state().ReleaseKey(key);
        world.StepFrame();
    };
    press(KeyCode::Return);  // the first row of the main panel: the cars
    EXPECT_EQ(hub.state, MenuManager::State::VehicleSelect);
    press(KeyCode::LeftArrow);
    // Eight cars have indices 0 to 7, so a step left from 0 gives 7, not -1.
    EXPECT_EQ(hub.vehicleIndex, 7) << "left browses, wrapping";
    press(KeyCode::Escape);
    EXPECT_EQ(hub.state, MenuManager::State::Main);
    // Escape drops the car that was merely browsed: the index returns from 7 to the 0 it had
    // before.
    EXPECT_EQ(hub.vehicleIndex, 0);
    press(KeyCode::RightArrow);  // to the race button
    Input::state().PressKey(KeyCode::JoystickButton0);  // A on a controller
    world.StepFrame();
    Input::state().ReleaseKey(KeyCode::JoystickButton0);
    world.StepFrame();
    EXPECT_EQ(hub.state, MenuManager::State::TrackSelect);
    press(KeyCode::DownArrow);  // the race-type row
    press(KeyCode::RightArrow);
    // On the main panel Right moved between buttons; on this row it steps the value instead. The
    // new type is kept in the track's own entry, here entry 0.
    EXPECT_EQ(hub.menuTracks[0].raceType, Vrak::RaceType::Drift);
    ASSERT_TRUE(input.focused());
    EXPECT_EQ(input.focused()->name(), "RACE TYPE Row");
    Input::state().PressKey(KeyCode::JoystickButton1);  // B
    world.StepFrame();
    Input::state().ReleaseKey(KeyCode::JoystickButton1);
    world.StepFrame();
    EXPECT_EQ(hub.state, MenuManager::State::Main);
}

TEST_F(MenuScene, FreeRoamOpensTheCityByPointerKeysAndController) {
    auto press = [&](KeyCode key) {
        Input::state().PressKey(key);
        world.StepFrame();
        Input::state().ReleaseKey(key);
        world.StepFrame();
    };
    auto reachesTheCity = [&] {
        // Waits at most 300 frames, five seconds of game time. The name is read again after the
        // loop because the loop also ends when the time runs out.
        for (int i = 0; i < 300 && world.activeScene().name() != "FreeRoaming"; ++i) world.StepFrame();
        return world.activeScene().name() == "FreeRoaming";
    };
    OpenMenu();
    Tap(Widget("Menu UI", "Main Panel/Free Roam Button"));
    EXPECT_TRUE(reachesTheCity()) << "by pointer";
    for (KeyCode choose : {KeyCode::Return, KeyCode::JoystickButton0}) {
        // The pass before this one ended in the city, so the menu is loaded again and the focus
        // starts from the first button.
        OpenMenu();
        press(KeyCode::RightArrow);  // cars, race, then free roam
        press(KeyCode::RightArrow);
        press(choose);
        EXPECT_TRUE(reachesTheCity()) << KeyCodeName(choose);
    }
}

// The whole road in one process: buy a track, set the race, race it with the autopilot,
// take the exit, and find the reward in the menu's wallet.
TEST_F(MenuScene, ARaceFromTheMenuPaysIntoTheMenusWallet) {
    MenuManager& hub = OpenMenu();
    // The fallback is 0, so this holds just when 20000 is really stored. The sums further down
    // start from that balance.
    ASSERT_EQ(Settings::GetInt("Currency", 0), 20000);
    const std::string canvas = "Menu UI";
    Tap(Widget(canvas, "Main Panel/Race Button"));
    ASSERT_EQ(hub.state, MenuManager::State::TrackSelect);
    // Two along: a track the autopilot leads on, so the race pays a place before the
    // elimination clock can take it out.
    constexpr int kTrack = 2;
    for (int k = 0; k < kTrack; ++k) Tap(Widget(canvas, "Next Arrow"));
    ASSERT_EQ(hub.trackIndex, kTrack);
    // This reference, like `hub`, points into the menu scene, so it is used before the race is
    // loaded and not after.
    const auto& track = hub.menuTracks[kTrack];
    ASSERT_FALSE(track.unlocked);
    Tap(Widget(canvas, "Track Select Panel/Buy Track Button"));
    Tap(Widget(canvas, "Prompt Panel/Box/Accept Button"));
    ASSERT_TRUE(hub.menuTracks[kTrack].unlocked);
    const int afterPurchase = 20000 - track.price;
    EXPECT_EQ(Settings::GetInt("Currency", 0), afterPurchase);

    const std::string board = "Track Select Panel/Track Board/";
    // Five taps reach Elimination from the type this track starts with, so the count depends on
    // the order of the race types. The laps and opponents loops below tap until the value fits,
    // and so do not depend on the track's defaults.
    for (int k = 0; k < 5; ++k) Tap(Widget(canvas, board + "RACE TYPE Row/Up"));
    EXPECT_EQ(hub.menuTracks[kTrack].raceType, Vrak::RaceType::Elimination);
    while (hub.menuTracks[kTrack].laps > 1) Tap(Widget(canvas, board + "LAPS Row/Down"));
    while (hub.menuTracks[kTrack].aiCount > 3) Tap(Widget(canvas, board + "OPPONENTS Row/Down"));
    while (hub.menuTracks[kTrack].aiCount < 3) Tap(Widget(canvas, board + "OPPONENTS Row/Up"));
    Tap(Widget(canvas, board + "DIFFICULTY Row/Down"));
    EXPECT_EQ(hub.menuTracks[kTrack].aiDifficulty, Vrak::AiDifficulty::Easy);
    // Copied, because the menu and its track entries are left behind by the Race button while the
    // frame loop still needs the name.
    const std::string scene = hub.menuTracks[kTrack].sceneName;
    Tap(Widget(canvas, "Track Select Panel/Race Button"));
    EXPECT_EQ(Settings::GetString("RaceType"), "Elimination");
    EXPECT_EQ(Settings::GetInt("Laps", 0), 1);
    EXPECT_EQ(Settings::GetInt("Opponents", 0), 3);

    // The race, driven by the autopilot.
    Ref<Vrak::Statistics> player;
    bool started = false;
    // At most 36000 frames, which is ten minutes of game time at a sixtieth of a second.
    for (int frame = 0; frame < 60 * 600; ++frame) {
        world.StepFrame();
        auto* race = Vrak::RaceManager::instance.get();
        // While scenes change, the manager may be missing or another scene still active; such
        // frames are passed over.
        if (!race || world.activeScene().name() != scene) continue;
        // The car can turn up some frames after the manager. Setting `player` here also keeps the
        // autopilot from being added a second time.
        if (!player && race->_PlayerCar) {
            player = race->_PlayerCar->GetComponent<Vrak::Statistics>();
            race->_PlayerCar->AddComponent<scenes::Autopilot>();
        }
        // The button is looked for as well as the grid state, since the tap needs a widget that is
        // on screen; `started` limits it to one tap.
        if (!started && race->_raceState == Vrak::RaceState::StartingGrid && Vrak::RaceUI::instance &&
            Widget("Race HUD", "Starting Grid Panel/Start Button")) {
            Tap(Widget("Race HUD", "Starting Grid Panel/Start Button"));
            started = true;
        }
        // A knocked-out player ends the loop too, so that the check on `finishedRace` fails at
        // once instead of after the full ten minutes.
        if (player && (player->finishedRace || player->knockedOut)) break;
    }
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->finishedRace) << "the autopilot outlasts the slowest of three Easy drivers";
    world.StepSeconds(5);  // the results follow the finish
    const int place = Vrak::RaceManager::instance->_Finishedposition;
    // The place is used below as `place - 1` to index the rewards, so a 0 has to stop the test
    // here.
    ASSERT_GE(place, 1);
    ASSERT_LE(place, 3) << "the autopilot reaches a paid place";
    // The reward worked out by hand: the track's money for the place times the four racers
    // (Easy counts once), plus 500 for the lap; a win adds 8 reputation per racer, any other
    // finish takes 5 per racer away.
    const auto trackData = Resources::LoadJson("Tracks/" + scene + ".json");
    ASSERT_TRUE(trackData);
    // The four racers are three opponents and the player. If the track paid 1000 for the place,
    // this would give 1000 * 4 + 500 = 4500. The reputation below comes to 32 for a win and -20
    // for second or third.
    const int expectedMoney = (*trackData)["rewards"][static_cast<size_t>(place - 1)]["currency"].get<int>() * 4 + 500;
    const int expectedReputation = place == 1 ? 8 * 4 : -5 * 4;
    EXPECT_EQ(Vrak::RaceManager::instance->Rewards, expectedMoney) << "place " << place;
    Tap(Widget("Race HUD", "Race Complete Panel/Exit Button"));
    // Leaving takes some frames, so this waits up to ten seconds for both the manager and the
    // scene name.
    for (int frame = 0; frame < 600 && !(MenuManager::instance && world.activeScene().name() == "CarMenu"); ++frame)
        world.StepFrame();
    ASSERT_TRUE(MenuManager::instance) << "the exit leads back to the menu";
    world.StepFrames(3);
    const int balance = Settings::GetInt("Currency", 0);
    // Adding to the balance after the purchase shows that the race paid into the current wallet
    // and did not restore an earlier one.
    EXPECT_EQ(balance, afterPurchase + expectedMoney);
    // The places the race pays and the reputation it moves come back with the menu.
    const int reputation = Settings::GetInt("Reputation", 0);
    EXPECT_EQ(reputation, expectedReputation);
    // The labels are compared with the stored values, which catches a menu that returns with old
    // texts.
    EXPECT_EQ(MenuManager::instance->MultiplayerREP->text, FormatN0(reputation) + "R");
    EXPECT_EQ(MenuManager::instance->playerCurrency->text, FormatN0(balance) + "$");
    EXPECT_TRUE(MenuManager::instance->menuTracks[kTrack].unlocked) << "the bought track stays bought";
}

}  // namespace

/*
 * Gives the menu tests a scene they can still alter before the hub reads it. Build() creates and
 * wires the objects, the test then writes settings or changes the hub's lists, and Visit() steps
 * the one frame in which the hub takes them in. Button calls come after that, so the order is
 * Build, settings, Visit, buttons. The static helpers use the same settings store as the hub,
 * which lets a test check what was saved as well as what is shown.
 */
#pragma once
// A hub in the smallest scene that shows it: the panels, texts, buttons and bars it
// drives, three cars and three tracks, English texts from the real table, and an
// in-memory store. Visit() runs the set-up of a menu visit.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "menus/ButtonSounds.h"
#include "menus/MenuCamera.h"
#include "menus/MenuManager.h"
#include "menus/OptionsForAndroid.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Application.h"
#include "race/Localization.h"
#include "race/PlayerData.h"
#include "support/TestWorld.h"

namespace menutest {

using namespace tolvan;
using Vrak::MenuManager;
using State = MenuManager::State;

class MenuFixture : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    // Points into an object of the world and is null until Build(). Once that object is destroyed,
    // the pointer must not be used until Build() has set it again.
    MenuManager* hub = nullptr;
    Vrak::Localization* texts = nullptr;

    void SetUp() override {
        Resources::Initialise();
        // The quit request is kept by Application and not by the world, so a test that backs out
        // of the main menu would otherwise leave it set for the next one.
        Application::ClearQuit();
    }
    void TearDown() override { Application::ClearQuit(); }

    template <typename T>
    Ref<T> Widget(SceneObject& parent, const std::string& name) {
        // Each widget sits on a child object of its own, so the hub can show or hide one without
        // affecting the others, and Shown() can read them one by one.
        return parent.CreateChild(name).AddComponent<T>();
    }

    // Cars "Sprint" (free), "Hatch" 8000, "Rally" 26000; tracks "Oval" (free), "Ring" 5000, "Pass" 9000.
    MenuManager& Build() {
        // Holds back the awakening of what is created below until the function returns, so the hub
        // wakes with its references and lists filled. It has to stay the first statement.
        World::AwakeBatch batch(world);
        SceneObject& o = world.CreateObject("Menu Manager");
        hub = &o.AddComponent<MenuManager>();
        texts = &o.AddComponent<Vrak::Localization>();
        // Fixes the language, so the texts expected through Line() do not depend on the machine's
        // own setting.
        texts->ForceLanguage = true;
        texts->Language = 1;
        hub->LocalizationManager = texts;
        hub->OptionsScript = o.AddComponent<Vrak::OptionsForAndroid>();
        SceneObject& ui = world.CreateObject("UI");
        // Loops over the addresses of the hub's references so that each gets its own object. The
        // objects share one name and are told apart by reference alone; a panel added to the hub
        // needs an entry here or its reference stays empty.
        for (Ref<SceneObject>* panel : {&hub->mainPanel, &hub->vehicleSelectPanel, &hub->trackSelectPanel, &hub->customizePanel,
                                        &hub->vehicleStats, &hub->settingsPanel, &hub->promptPanel, &hub->loadingPanel,
                                        &hub->RaceMapPanel, &hub->TuningMenu, &hub->VehicleBottomBackground})
            *panel = ui.CreateChild("Panel");
        // Two references to one object: hiding it through either is seen through both.
        hub->VehicleStatsPanel = hub->vehicleStats;
        // Hidden from the start, so a prompt found open later was opened by the call under test.
        hub->promptPanel->SetActive(false);
        hub->playerCurrency = Widget<Text>(ui, "Money");
        hub->vehicleName = Widget<Text>(ui, "Vehicle Name");
        hub->selectVehicleButton = Widget<Button>(ui, "Select");
        hub->buyVehicleButton = Widget<Button>(ui, "Buy Car");
        hub->customizeButton = Widget<Button>(ui, "Customize");
        hub->speed = Widget<Image>(ui, "Speed");
        hub->accel = Widget<Image>(ui, "Accel");
        hub->handling = Widget<Image>(ui, "Handling");
        hub->braking = Widget<Image>(ui, "Braking");
        hub->trackImage = Widget<Image>(ui, "Track Image");
        hub->raceType = Widget<Text>(ui, "Race Type");
        hub->lapCount = Widget<Text>(ui, "Laps");
        hub->aiCount = Widget<Text>(ui, "Opponents");
        hub->aiDifficulty = Widget<Text>(ui, "Difficulty");
        hub->reverseText = Widget<Text>(ui, "Direction");
        hub->raceButton = Widget<Button>(ui, "Race");
        hub->buyTrackButton = Widget<Button>(ui, "Buy Track");
        hub->RaceRewardTXT = Widget<Text>(ui, "Reward");
        hub->apply = Widget<Button>(ui, "Apply");
        hub->buy = Widget<Button>(ui, "Buy");
        hub->playerName = Widget<InputField>(ui, "Name");
        hub->masterVolume = Widget<Slider>(ui, "Volume");
        hub->promptTitle = Widget<Text>(ui, "Prompt Title");
        hub->promptText = Widget<Text>(ui, "Prompt Text");
        hub->accept = Widget<Button>(ui, "Accept");
        hub->cancel = Widget<Button>(ui, "Cancel");
        hub->itemPrice = Widget<Text>(ui, "Price");
        hub->locked = Widget<Image>(ui, "Lock");
        hub->cart = Widget<Image>(ui, "Cart");
        hub->nextArrow = Widget<Button>(ui, "Next");
        hub->prevArrow = Widget<Button>(ui, "Previous");
        hub->MultiplayerREP = Widget<Text>(ui, "Reputation");
        // A known starting colour, against which the test for negative reputation can see the
        // change to red.
        hub->MultiplayerREP->color = Color::white();
        SceneObject& cam = world.CreateObject("Camera");
        hub->CamManager = cam.AddComponent<Vrak::MenuCamera>();
        // The name does double duty: it is the text shown and the settings key that records
        // ownership, so "Hatch" becomes 1 once bought. The resource name is what gets saved as the
        // player's car.
        auto car = [&](std::string name, std::string resource, int price, bool free, float speed) {
            MenuManager::MenuVehicle v;
            v.name = std::move(name);
            v.resourceName = std::move(resource);
            v.price = price;
            v.unlocked = free;
            v.speed = speed;
            // Reads v.resourceName because the parameter has already been moved from.
            v.vehicle = world.CreateObject(v.resourceName + " Model");
            v.CamPivot = world.CreateObject(v.resourceName + " Pivot");
            hub->menuVehicles.push_back(v);
        };
        car("Sprint", "DefaultCar", 0, true, 0.5f);
        car("Hatch", "Rondine", 8000, false, 0.4f);
        car("Rally", "Vento", 26000, false, 0.7f);
        auto track = [&](std::string name, std::string scene, int price, bool free, int reward) {
            MenuManager::MenuTrack t;
            t.name = std::move(name);
            t.sceneName = std::move(scene);
            t.price = price;
            t.unlocked = free;
            hub->menuTracks.push_back(t);
            // Rewards match tracks by index, so both lists must grow together.
            hub->RaceTracksReward.push_back(reward);
        };
        track("Oval", "TestOval", 0, true, 1000);
        track("Ring", "TestRing", 5000, false, 1400);
        track("Pass", "TestPass", 9000, false, 1700);
        return *hub;
    }

    void Visit() { world.StepFrame(); }
    std::string Line(int n) { return texts->LocalizeString(n); }
    static void SetMoney(int amount) { Settings::SetInt(Vrak::Keys::kCurrency.name, amount); }
    // The default of -1 tells a missing balance from a stored 0.
    static int Money() { return Settings::GetInt(Vrak::Keys::kCurrency.name, -1); }
    static bool Shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
    template <typename T>
    static bool Shown(const Ref<T>& w) {
        // An empty reference counts as not shown, so a widget that was never wired fails a check
        // for visible instead of crashing it.
        return w && w->gameObject().activeSelf();
    }
};

}  // namespace menutest

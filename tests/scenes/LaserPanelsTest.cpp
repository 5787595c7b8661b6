// The menu's laser-race picker, the livery editor's unlock and the console, used as a
// player would: by tapping them in the built "CarMenu".
#include <gtest/gtest.h>

#include "menus/CheatController.h"
#include "menus/MenuManager.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"
#include "platform/services/Calendar.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/PlayerData.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/MenuScreens.h"
#include "support/ScreenTaps.h"
#include "support/TestWorld.h"

using namespace tolvan;
using Vrak::MenuManager;

namespace {

// Loading the menu is left to each test, not to SetUp, so that a test can store settings first and
// have the scene start with them.
class LaserPanels : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    // Null until OpenMenu has run.
    MenuManager* hub = nullptr;

    void SetUp() override {
        tolvan::testing::PrepareMenuScreens(world);
    }
    // Key state and the quit request are both shared beyond the fixture; a leftover request would
    // spoil the tests that check that Escape doesn't quit.
    void TearDown() override {
        Input::state().Reset();
        Application::ClearQuit();
    }

    void OpenMenu() {
        world.LoadSceneNow(scenes::kMenuScene);
        world.StepFrames(3);
        ASSERT_TRUE(MenuManager::instance);
        hub = MenuManager::instance.get();
    }
    SceneObject* Widget(const std::string& path) { return tolvan::testing::ShownWidget(world, "Menu UI", path); }
    std::string TextOf(const std::string& path) {
        SceneObject* o = Widget(path);
        auto* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The frame after the release lets the next press of the same key count as a new one, as the
    // two Left presses in a row below need.
    void Press(KeyCode key) {
        Input::state().PressKey(key);
        world.StepFrame();
        Input::state().ReleaseKey(key);
        world.StepFrame();
    }
    void Tap(const std::string& path) { tolvan::testing::TapWidget(world, Widget(path), path); }
};

TEST_F(LaserPanels, ThePickerOpensFromTheMainMenuWithItsFourPictures) {
    OpenMenu();
    EXPECT_EQ(hub->EpisodeImages.size(), 4u);
    for (const Sprite& s : hub->EpisodeImages) EXPECT_FALSE(s.empty());
    Tap("Main Panel/Laser Race Button");
    ASSERT_TRUE(Widget("Laser Race Panel"));
    EXPECT_FALSE(Widget("Top Bar/Currency")) << "the money box makes way for the picker";
    EXPECT_EQ(TextOf("Laser Race Panel/Window/Title"), "FREEROAM");
    Tap("Laser Race Panel/Window/Next Episode");
    EXPECT_EQ(hub->SelectedEpisode, 1);
    EXPECT_EQ(TextOf("Laser Race Panel/Window/Title"), "Episode 01");
    // Now at index 2, which is still locked, so its play button is hidden.
    Tap("Laser Race Panel/Window/Next Episode");
    EXPECT_FALSE(Widget("Laser Race Panel/Window/Play Button")) << "episode 2 opens once episode 1 is won";
    Tap("Laser Race Panel/Window/Close Button");
    EXPECT_FALSE(Widget("Laser Race Panel"));
    EXPECT_TRUE(Widget("Top Bar/Currency"));
    Tap("Main Panel/Laser Race Button");
    // Closing the picker keeps the selection: from index 2 one step back gives 1. Had it returned
    // to 0, the step would wrap to 3.
    Tap("Laser Race Panel/Window/Previous Episode");
    ASSERT_EQ(hub->SelectedEpisode, 1);
    Tap("Laser Race Panel/Window/Play Button");  // the episode starts offline
    EXPECT_EQ(hub->state, MenuManager::State::Loading);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Settings::GetInt("Multiplayer", -1), 0);
    EXPECT_EQ(Settings::GetInt("LR_SelectedEpisode", -1), 1);
}

TEST_F(LaserPanels, KeysBrowseThePickerAndEscapeClosesItWithoutQuitting) {
    OpenMenu();
    Press(KeyCode::DownArrow);  // the keys are in use
    Tap("Main Panel/Laser Race Button");
    Press(KeyCode::RightArrow);
    EXPECT_EQ(hub->SelectedEpisode, 1);
    Press(KeyCode::LeftArrow);
    // From 1 the first Left gives 0 and the second wraps to 3, the last of the four entries.
    Press(KeyCode::LeftArrow);
    EXPECT_EQ(hub->SelectedEpisode, 3);
    Press(KeyCode::Escape);
    EXPECT_FALSE(Widget("Laser Race Panel"));
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(LaserPanels, TheLiveryEditorIsBoughtInThePaintShop) {
    // Stored before the menu opens so that the purchase starts from a known balance: 30000 less
    // the 10,000 named in the prompt leaves the 20000 checked below.
    Settings::SetInt("Currency", 30000);
    OpenMenu();
    Tap("Main Panel/Cars Button");
    Tap("Vehicle Select Panel/Customize Button");
    Tap("Customize Panel/Garage Button");
    Tap("Tuning Menu/Paint Button");
    Tap("Paint Tuning/Livery Editor Button");
    ASSERT_TRUE(Widget("Prompt Panel"));
    EXPECT_NE(TextOf("Prompt Panel/Box/Text").find("10,000$"), std::string::npos) << TextOf("Prompt Panel/Box/Text");
    Tap("Prompt Panel/Box/Accept Button");
    EXPECT_EQ(Settings::GetInt("Currency"), 20000);
    EXPECT_EQ(Settings::GetInt("DecalsUnlock_0"), 1);
    // Checks the whole chain of parents, since an editor switched on under a hidden parent would
    // not be seen.
    EXPECT_TRUE(hub->DecalSystemUI->activeInHierarchy()) << "the bought editor opens at once";
    EXPECT_FALSE(Widget("Top Bar"));
    EXPECT_FALSE(Widget("Paint Tuning"));
}

TEST_F(LaserPanels, TheTitleOpensTheConsoleWhoseMoneyCodesAreOffAsShipped) {
    OpenMenu();
    auto* console = hub->gameObject().GetComponent<Vrak::CheatController>();
    ASSERT_TRUE(console);
    EXPECT_FALSE(console->UseCheat);
    EXPECT_FALSE(Widget("Cheat Console"));
    Tap("Top Bar/Title");
    ASSERT_TRUE(Widget("Cheat Console"));
    const int money = Vrak::PlayerData::currency;
    auto* field = Widget("Cheat Console/Code")->GetComponent<InputField>();
    // With the switch off, a money code is answered in the field itself, the balance stays as it
    // was and the console remains open for the next code.
    field->SetText("CoinRainDrop_5000");
    Tap("Cheat Console/Check Button");
    EXPECT_EQ(field->text(), "Not Lucky :(");
    EXPECT_EQ(Vrak::PlayerData::currency, money);
    // This code works with the switch off, so the switch doesn't block the whole console. An
    // accepted code closes it.
    field->SetText("TickGlo");
    Tap("Cheat Console/Check Button");
    EXPECT_FALSE(Widget("Cheat Console"));
    EXPECT_EQ(Settings::GetInt("FPS"), 1);
}

TEST_F(LaserPanels, ReturnOnTheCodeRowSubmitsItAndEscapeClosesTheConsole) {
    OpenMenu();
    Tap("Top Bar/Title");
    auto* field = Widget("Cheat Console/Code")->GetComponent<InputField>();
    field->SetText("Filmrol");
    // The code is submitted from the field's row without tapping the check button. The state check
    // below makes sure the same Return didn't also reach the main menu.
    Press(KeyCode::Return);
    EXPECT_EQ(Settings::GetInt("TrailerMode"), 1);
    EXPECT_FALSE(Widget("Cheat Console"));
    EXPECT_EQ(hub->state, MenuManager::State::Main) << "nothing behind the console was chosen";

    Tap("Top Bar/Title");
    Press(KeyCode::Escape);
    EXPECT_FALSE(Widget("Cheat Console"));
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(LaserPanels, TheStoredSwitchTurnsTheMoneyCodesOn) {
    // Must come before OpenMenu, as the console is expected to have picked up the stored value
    // once the scene has loaded.
    Settings::SetInt("UseCheat", 1);
    OpenMenu();
    EXPECT_TRUE(hub->gameObject().GetComponent<Vrak::CheatController>()->UseCheat);
}

}  // namespace

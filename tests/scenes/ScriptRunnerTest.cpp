/*
 * Plays short scripts over the shipped menu and checks the exit status, the log, the printed text
 * and the stored keys. Play reads the text, loads the menu scene, hands the script to the world's
 * ScriptRunner and steps frames until it stops. The tests then look at what the script left
 * behind. The quit request belongs to the application and not to a world, so it is cleared around
 * each test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "common/KeyKinds.h"
#include "menus/MenuManager.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/script/ScriptRunner.h"
#include "scenes/MenuScene.h"
#include "support/MenuScreens.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// A script played over the shipped menu, headless, as `tolvan --script` plays it.
class MenuScript : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    std::ostringstream printed;

    void SetUp() override {
        tolvan::testing::PrepareMenuScreens(world);
        Application::ClearQuit();
    }
    void TearDown() override {
        Application::ClearQuit();
        Input::state().Reset();
    }

    // Plays the script until it stops or ten seconds pass; the runner's status.
    std::optional<int> Play(const std::string& text) {
        const script::ReadContext context{[](const std::string& s) { return World::HasScene(s); }, &Vrak::Keys::KindOf};
        std::string error;
        std::optional<script::Script> s = script::Read(text, "menu.txt", context, error);
        EXPECT_TRUE(s) << error;
        // EXPECT_TRUE does not return, so an unreadable script has to leave here before it is
        // dereferenced. The empty status also fails the caller's comparison.
        if (!s) return std::nullopt;
        world.LoadSceneNow(scenes::kMenuScene);
        auto& runner = world.System<script::ScriptRunner>();
        runner.out = &printed;
        runner.Start(std::move(*s));
        for (int frame = 0; frame < 600 && runner.running(); ++frame) world.StepFrame();
        return runner.exitStatus();
    }
};

TEST_F(MenuScript, TapsTypesWithEditingKeysAndChecksTheStore) {
    Settings::SetString("PlayerName", "Bob");
    LogCapture log;
    // Typing adds at the end of the field. The first edit goes from "Bobx" to "Bo" and "kBo", and
    // Escape brings back "Bob". The second makes "Bobe", steps left over the e, puts an i before
    // it and stores "Bobie" on Return.
    const std::optional<int> status = Play(
        "type Menu UI/Top Bar/Player Name \"x\"\n"
        "key Backspace | key Backspace\n"
        "key Home | key K | key Escape\n"  // Escape cancels the edit, and does not leave the menu
        "type Menu UI/Top Bar/Player Name \"e\"\n"
        "key LeftArrow | key I | key Return\n"
        "expect key PlayerName == \"Bobie\"\n"
        "expect scene CarMenu\n"
        "tap Menu UI/Main Panel/Race Button\n"
        "expect text Menu UI/Track Select Panel/Track Board/Track Name ~ \"Ovalis\"\n"
        "print key PlayerName | print text Menu UI/Top Bar/Player Name\n"
        "quit\n");
    for (const LogLine& l : log.lines())
        if (l.level == LogLevel::Error) ADD_FAILURE() << l.text;
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(Vrak::MenuManager::instance);
    EXPECT_EQ(Vrak::MenuManager::instance->state, Vrak::MenuManager::State::TrackSelect);
    EXPECT_EQ(printed.str(), "PlayerName = \"Bobie\"\nMenu UI/Top Bar/Player Name: \"Bobie\"\n");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MenuScript, AFailedCheckStopsWithStatusFourAndNamesItsLine) {
    LogCapture log;
    EXPECT_EQ(Play("# the wallet\nexpect key Currency == 20000\n+1 expect key Currency == 1\nquit\n"), script::kFailedStatus);
    EXPECT_TRUE(log.Contains("menu.txt:3: +1 expect key Currency == 1: expected Currency == 1; saw 20000"));
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_GE(world.unscaledTime(), 1.0f) << "the line waited its second";
}

TEST_F(MenuScript, ATapOnAHiddenCoveredOrMissingWidgetIsRefused) {
    const struct {
        const char* line;
        const char* error;
        bool tutorial;
    } cases[] = {
        {"tap Menu UI/Vehicle Select Panel/Buy Button", "cannot tap: \"Menu UI/Vehicle Select Panel/Buy Button\" is hidden", false},
        {"tap Menu UI/Main Panel/Fly Button", "cannot tap: no object at \"Menu UI/Main Panel/Fly Button\"", false},
        {"tap Menu UI/Main Panel/Race Button", "\"Race Button\" is covered by \"Tutorial Panel\"", true},
        {"type Menu UI/Main Panel/Race Button \"x\"", "\"Menu UI/Main Panel/Race Button\" is no text field", false},
        {"wait text Menu UI/Price/Price ~ \"a fortune\" 0.5", "waited 0.5 s for \"Menu UI/Price/Price\" to show \"a fortune\"", false},
        {"wait scene Ovalis 0.2", "waited 0.2 s for scene \"Ovalis\"; saw \"CarMenu\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this key the tutorial opens over the menu and covers the Race Button. The store
        // carries over from case to case, so the other rows mark the popups as seen again.
        if (c.tutorial) Settings::DeleteKey("Tutorial");
        else tolvan::testing::MarkMenuPopupsSeen();
        // The case before ended in a failure, which leaves the quit request set.
        Application::ClearQuit();
        LogCapture log;
        EXPECT_EQ(Play(std::string(c.line) + "\nquit\n"), script::kFailedStatus);
        EXPECT_TRUE(log.Contains(c.error));
        // A tap that got through to the Race Button would have moved the menu on to TrackSelect.
        if (Vrak::MenuManager::instance) { EXPECT_EQ(Vrak::MenuManager::instance->state, Vrak::MenuManager::State::Main) << "nothing was pressed"; }
    }
}

TEST_F(MenuScript, ASetOfAKeyStoredAsAnotherTypeIsRefused) {
    Settings::SetString("Nickname", "Ann");
    LogCapture log;
    EXPECT_EQ(Play("set Nickname=3\n"), script::kFailedStatus);
    EXPECT_TRUE(log.Contains("\"Nickname\" is stored as text, not an int"));
    // The refusal has to come before the write, so the old text is still there.
    EXPECT_EQ(Settings::GetString("Nickname"), "Ann");
}

}  // namespace

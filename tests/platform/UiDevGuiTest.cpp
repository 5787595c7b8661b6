/*
 * Drives an immediate-mode GUI through whole frames. A client component issues its controls in
 * OnGUI, the GUI records them as commands, and the tests find a command by its text, click inside
 * its rectangle and read the client's counters. Commands are there only after a frame has been
 * stepped, so a test steps once before its first lookup. Input is given before a step and its
 * effect is read after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/DevGui.h"
#include "platform/ui/EventSystem.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// A small developer lobby: a title, a name row, a button and a toggle in an area.
struct Lobby : Component, DevGuiClient {
    std::string name = "Player";
    int creates = 0;
    int starts = 0;
    int nameEdits = 0;
    bool ready = false;
    void OnGUI(DevGui& gui) override {
        // Issued before BeginArea, so its rectangle counts from the screen's corner: on a 1920 by
        // 1080 screen it starts at (240, 540).
        if (gui.Button(Rect{gui.screenSize().x / 6 - 80, gui.screenSize().y / 2, 250, 250}, "START")) ++starts;
        gui.BeginArea({100, 100, 400, 300});
        gui.Label("Join or Create Room");
        gui.BeginHorizontal();
        gui.Label("Player name:", {150});
        name = gui.TextField(name);
        // Read straight after the field, before another control is issued, so that it speaks for
        // the field.
        if (gui.changed) ++nameEdits;
        gui.EndHorizontal();
        if (gui.Button("Create Room", {150})) ++creates;
        ready = gui.Toggle(ready, "Ready");
        gui.EndArea();
    }
};

struct UiDevGui : ::testing::Test {
    TestWorld world;
    EventSystem& events = EventSystem::Of(world);
    Lobby& lobby = world.Spawn<Lobby>("Lobby");
    UiDevGui() { events.SetScreenSize({1920, 1080}); }

    // Returns the first command whose text matches exactly, or null. The text field is found by
    // its current content, so the key changes once the name is edited.
    const DevGuiCommand* Find(const std::string& text) {
        for (auto& c : events.devGui().commands())
            if (c.text == text) return &c;
        return nullptr;
    }
    // GUI points count from the top of the 1080-high screen.
    void ClickAt(Vec2 gui) {
        // Pointer input counts y from the bottom, so the middle of START at 665 becomes 415.
        UiInput::Click({gui.x, 1080 - gui.y});
        world.StepFrame();
    }
    void ClickOn(const std::string& text) {
        const DevGuiCommand* c = Find(text);
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(c, nullptr) << text;
        ClickAt(c->rect.center());
    }
};

TEST_F(UiDevGui, LaysOutRowsInsideTheArea) {
    world.StepFrame();
    // Comes to 24.8.
    const float line = 14 * 1.2f + 2 * 4;  // the default skin's control height
    struct Expected {
        const char* text;
        Rect rect;
    };
    // Rows are 28.8 apart, a line plus a gap of 4, so they start at 100, 128.8, 157.6 and 186.4.
    // The field takes what its label leaves: x is 100 + 150 + 4 = 254 and the width 400 - 154 =
    // 246.
    const Expected expected[] = {
        {"START", {1920 / 6.0f - 80, 540, 250, 250}},
        {"Join or Create Room", {100, 100, 400, line}},
        {"Player name:", {100, 100 + line + 4, 150, line}},
        {"Player", {254, 100 + line + 4, 246, line}},
        {"Create Room", {100, 100 + 2 * (line + 4), 150, line}},
        {"Ready", {100, 100 + 3 * (line + 4), 400, line}},
    };
    for (const auto& e : expected) {
        const DevGuiCommand* c = Find(e.text);
        ASSERT_NE(c, nullptr) << e.text;
        EXPECT_NEAR(c->rect.x, e.rect.x, 1e-3f) << e.text;
        EXPECT_NEAR(c->rect.y, e.rect.y, 1e-3f) << e.text;
        EXPECT_NEAR(c->rect.width, e.rect.width, 1e-3f) << e.text;
        EXPECT_NEAR(c->rect.height, e.rect.height, 1e-3f) << e.text;
    }
    EXPECT_EQ(Find("Create Room")->kind, DevGuiControl::Button);
    // The flipped rectangle's y is its lower edge, so the height is subtracted too, giving 290.
    EXPECT_EQ(events.devGui().ToScreenRect(Find("START")->rect).y, 1080 - 540 - 250);
}

TEST_F(UiDevGui, ButtonsReportTheClickOnce) {
    world.StepFrame();
    ClickOn("Create Room");
    EXPECT_EQ(lobby.creates, 1);
    world.StepFrames(3);
    EXPECT_EQ(lobby.creates, 1);
    ClickOn("START");
    EXPECT_EQ(lobby.starts, 1);
    EXPECT_EQ(lobby.creates, 1);

    Rect r = Find("Create Room")->rect;
    // Pressed at x 175 and released at 575, well past the button's right edge at 250.
    events.PointerDown({r.center().x, 1080 - r.center().y});
    events.PointerUp({r.center().x + 400, 1080 - r.center().y});  // released off it
    world.StepFrame();
    EXPECT_EQ(lobby.creates, 1);
}

TEST_F(UiDevGui, TextFieldTakesTypingWhileFocused) {
    world.StepFrame();
    // Typed with nothing focused, this is dropped and not held back: it does not turn up after the
    // click either.
    UiInput::Type("ignored");
    world.StepFrame();
    EXPECT_EQ(lobby.name, "Player");
    ClickOn("Player");
    EXPECT_TRUE(Find("Player")->focused);
    UiInput::Type("Åsa");
    UiInput::Key(UiKey::Backspace);
    world.StepFrame();
    EXPECT_EQ(lobby.name, "PlayerÅs");
    // OnGUI adds at most one edit per call, so two edits in a single step mean it ran at least
    // twice in that frame, once for the typing and once for the Backspace.
    EXPECT_EQ(lobby.nameEdits, 2);
    ClickOn("Join or Create Room");  // a press elsewhere takes the focus away
    UiInput::Type("x");
    world.StepFrame();
    EXPECT_EQ(lobby.name, "PlayerÅs");
}

TEST_F(UiDevGui, ToggleFlipsOnClick) {
    world.StepFrame();
    ClickOn("Ready");
    EXPECT_TRUE(lobby.ready);
    EXPECT_TRUE(Find("Ready")->on);
    ClickOn("Ready");
    EXPECT_FALSE(lobby.ready);
}

TEST_F(UiDevGui, DisabledClientIsNeitherCalledNorDrawn) {
    // Disabled before the first step, so no commands from an earlier frame can be present.
    lobby.SetEnabled(false);
    world.StepFrame();
    EXPECT_TRUE(events.devGui().commands().empty());
}

}  // namespace

/*
 * Runs small race-scene components in a test world and checks what a player would notice: objects
 * switched on or off, label text and colour, the time scale and the active scene. The tests wire a
 * component's public fields by hand, then step the world or call the component directly, and read
 * the result from the objects it was given. Settings, scene registrations and key state go through
 * static calls rather than a world object, so they are set before the step that depends on them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "race/CountdownTitle.h"
#include "race/DontAllowRestart.h"
#include "race/DontShowStandings.h"
#include "race/GameOverScript.h"
#include "race/RandomRaceElements.h"
#include "race/SlowMotion.h"
#include "race/Timer.h"
#include "RaceFixture.h"

using namespace racetest;
using tolvan::testing::TestWorld;

namespace {

TEST(DontAllowRestartButtons, ShownOnlyOfflineOutsideASpecialEvent) {
    struct Case {
        int ser;
        int multiplayer;
        bool sessionOnline;
        bool shown;
    };
    // The first row has every flag clear; each later row sets exactly one, which proves that each
    // flag hides the buttons on its own.
    const Case cases[] = {{0, 0, false, true}, {1, 0, false, false}, {0, 1, false, false}, {0, 0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "SER " << c.ser << " Multiplayer " << c.multiplayer << " session "
                                        << c.sessionOnline);
        RaceFixture f;
        // Both settings are written before the session and the HUD exist, so either may read them
        // as early as it likes.
        Settings::SetInt("SER", c.ser);
        Settings::SetInt("Multiplayer", c.multiplayer);
        f.Build(RaceType::Circuit, 3);
        f.race->IsMultiplayer = c.sessionOnline;
        // The HUD is made before the session's own first frame, as a scene may order it.
        auto& hud = f.world.Spawn<DontAllowRestart>("RaceUI");
        SceneObject* buttons[4];
        int i = 0;
        // Walking pointers to the four reference fields lets one loop fill them all. The index
        // names the button first and is advanced only in the assignment below, so Button0 goes to
        // Restart and Button3 to RestartFail.
        for (Ref<SceneObject>* slot : {&hud.Restart, &hud.RestartEnd, &hud.RestartDrift, &hud.RestartFail}) {
            buttons[i] = &hud.gameObject().CreateChild("Button" + std::to_string(i));
            *slot = *buttons[i++];
        }
        f.world.StepFrame();
        for (SceneObject* b : buttons) EXPECT_EQ(b->activeSelf(), c.shown) << b->name();
    }
}

TEST(DontShowStandingsPanel, HiddenInADriftRaceOnly) {
    // Circuit and Elimination are the counter-cases: a component that hid the panel in every race
    // would fail on them.
    for (RaceType type : {RaceType::Drift, RaceType::Circuit, RaceType::Elimination}) {
        RaceFixture f;
        f.Build(type, 3);
        auto& hide = f.race->gameObject().AddComponent<DontShowStandings>();
        SceneObject& standings = f.world.CreateObject("Standings");
        hide.Standings = standings;
        f.world.StepFrame();
        EXPECT_EQ(standings.activeSelf(), type != RaceType::Drift) << static_cast<int>(type);
    }
}

TEST(CountdownTitleScene, LoadsTheNextSceneAfterItsTimeInScaledSeconds) {
    // An empty builder is enough, since only the name of the active scene is checked.
    World::RegisterScene("CountdownTitleNext", [](World&, Scene&) {});
    TestWorld world;
    auto& title = world.Spawn<CountdownTitle>("Title");
    title.timeleft = 2;
    title.livello = "CountdownTitleNext";
    // At half speed the 2 s last 4 unscaled seconds. After 3.9 only 1.95 scaled seconds have gone,
    // so the old scene must still be active; the further 0.4 brings the total to 2.15.
    world.SetTimeScale(0.5f);
    world.StepSeconds(3.9);
    EXPECT_NE(world.activeScene().name(), "CountdownTitleNext");
    world.StepSeconds(0.4);  // the 2 s are up; the load itself takes a few frames
    EXPECT_EQ(world.activeScene().name(), "CountdownTitleNext");
}

class TimerClock : public ::testing::Test {
protected:
    Timer& Make(int start) {
        auto& timer = world.Spawn<Timer>("Timer");
        text = &timer.gameObject().AddComponent<Text>();
        // The dash is a marker: as long as it stays, the timer has not written to its label.
        text->text = "-";
        timer.Time = start;
        timer.TimerTXT = *text;
        return timer;
    }
    TestWorld world;
    Text* text = nullptr;
};

TEST_F(TimerClock, CountsUpOnceASecondStartingByShowingTwo) {
    Timer& timer = Make(1);
    // The value goes up before it is shown, so a start of 1 first appears as "2". At 0.9 s nothing
    // is written, at 1.1 s one tick has passed, and at 3.1 s three have, giving 1 + 3 = 4.
    world.StepSeconds(0.9);
    EXPECT_EQ(text->text, "-");
    world.StepSeconds(0.2);
    EXPECT_EQ(text->text, "2");
    world.StepSeconds(2);
    EXPECT_EQ(text->text, "4");
    EXPECT_EQ(timer.Time, 4);
}

TEST_F(TimerClock, AClockSetToZeroShowsNothing) {
    // Three whole seconds would give a running clock several ticks; the untouched marker shows
    // that a start of zero writes none.
    Make(0);
    world.StepSeconds(3);
    EXPECT_EQ(text->text, "-");
}

TEST(GameOverNotice, ShownOnlyForANegativeBalanceAndClosedByItsButton) {
    struct Case {
        std::optional<int> currency;
        bool notice;
    };
    // Zero is the edge that must not count as negative. The nullopt row leaves the setting
    // unwritten, which covers the default balance of 5000.
    const Case cases[] = {{-1, true}, {0, false}, {std::nullopt, false}, {150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency ? std::to_string(*c.currency) : "missing");
        TestWorld world;
        if (c.currency) Settings::SetInt("Currency", *c.currency);
        auto& script = world.Spawn<GameOverScript>("GameOver");
        SceneObject& message = world.CreateObject("GameOverMessage");
        // The notice starts hidden, so finding it active after the frame means the script opened
        // it.
        message.SetActive(false);
        SceneObject& menu = world.CreateObject("MainMenu");
        auto& money = world.CreateObject("Money").AddComponent<Text>();
        // Kept so that rows without a notice can prove the label's colour was left alone, whatever
        // it starts as.
        const Color before = money.color;
        script.GameOverMessage = message;
        script.MainMenu = menu;
        script.moneyUI = money;
        world.StepFrame();
        EXPECT_EQ(script.money, c.currency.value_or(5000));
        EXPECT_EQ(message.activeSelf(), c.notice);
        EXPECT_EQ(menu.activeSelf(), !c.notice);
        EXPECT_EQ(money.color, c.notice ? Color::red() : before);
        // Close is called by name and runs in every row, including those where no notice opened;
        // both must end with the message hidden and the menu shown.
        ASSERT_EQ(script.CallMethod("Close"), CallStatus::Called);
        EXPECT_FALSE(message.activeSelf());
        EXPECT_TRUE(menu.activeSelf());
    }
}

TEST(SlowMotionKey, CSlowsTheGameUntilTheSceneIsLeft) {
    // Key state is shared by the whole process, so it is cleared here and again at the end to keep
    // a pressed C from reaching other tests.
    Input::state().Reset();
    World::RegisterScene("SlowMotionAfter", [](World&, Scene&) {});
    TestWorld world;
    auto& slow = world.Spawn<SlowMotion>("SlowMotion");
    slow.SlowMoValue = 0.25f;
    world.StepFrame();
    Input::state().PressKey(KeyCode::C);
    world.StepFrames(2);
    EXPECT_FLOAT_EQ(world.timeScale(), 0.25f);
    // Letting go of the key must not end the effect: five frames later the scale is still 0.25,
    // and only the scene change brings it back to 1.
    Input::state().ReleaseKey(KeyCode::C);
    world.StepFrames(5);
    EXPECT_FLOAT_EQ(world.timeScale(), 0.25f) << "nothing in the scene restores it";
    world.LoadScene("SlowMotionAfter");
    world.StepFrame();
    EXPECT_FLOAT_EQ(world.timeScale(), 1) << "the next scene runs at normal speed";
    Input::state().Reset();
}

TEST(RandomRaceElementsSwitch, SwitchesOnTheEntryAskedForAndIgnoresOthers) {
    TestWorld world;
    auto& elements = world.Spawn<RandomRaceElements>("Elements");
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(&world.CreateObject("Night" + std::to_string(i)));
        // All entries start hidden, so an active one can only have been switched on by the call.
        objects.back()->SetActive(false);
        elements.Elements.emplace_back(*objects.back());
    }
    elements.StartRandomElements(1);
    EXPECT_FALSE(objects[0]->activeSelf());
    EXPECT_TRUE(objects[1]->activeSelf());
    // Capturing starts after the valid call. With three entries, 3 is one past the end and -1 is
    // below the start; each must log once, hence a count of 2.
    LogCapture log;
    elements.StartRandomElements(3);
    elements.StartRandomElements(-1);
    EXPECT_EQ(log.Count("no element"), 2);
}

}  // namespace

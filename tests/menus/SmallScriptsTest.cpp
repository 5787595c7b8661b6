/*
 * Tests small menu components one at a time, from key handlers and tap buttons to the credits, the
 * pointer picture and web links. A typical test puts a component in a TestWorld, steps a frame so
 * that it starts, acts on it through input or a direct call, and reads back the scene or the
 * objects it changed. Input, the quit request, the frame rate, the screen and the cursor are
 * static state shared between tests, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menus/BackToScene.h"
#include "menus/ChangeSceneWithReturn.h"
#include "menus/CreditsMenuBehaviour.h"
#include "menus/CursorScript.h"
#include "menus/DateHour.h"
#include "menus/Escape.h"
#include "menus/FPSCrounch.h"
#include "menus/JumpToNextScene.h"
#include "menus/MenuScript.h"
#include "menus/OpenURL.h"
#include "menus/Quit.h"
#include "menus/SceneByEnter.h"
#include "menus/ScreenTimeOut.h"
#include "menus/TapForScene.h"
#include "menus/TapForSound.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/Browser.h"
#include "platform/ui/EventSystem.h"
#include "support/TestWorld.h"

using namespace tolvan;
using namespace Vrak;

namespace {

class SmallScripts : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;

    // Input and the quit request outlive a world, so they are cleared before a test as well as
    // after it. The scenes are empty because the tests read just the active scene's name.
    void SetUp() override {
        Input::state().Reset();
        Application::ClearQuit();
        for (const char* name : {"Blank", "Next", "MainScena"}) World::RegisterScene(name, [](World&, Scene&) {});
        world.LoadSceneNow("Blank");
    }
    // The frame rate, screen and cursor go back too, since ScreenTimeOut and CursorScript change
    // them beyond the life of their world.
    void TearDown() override {
        Input::state().Reset();
        Application::ClearQuit();
        Application::SetTargetFrameRate(-1);
        Screen::Reset();
        Cursor::Reset();
    }
    // Holds the key down for exactly one frame, then runs two more with it up, so that a scene
    // load asked for by the handler has taken place when the test looks.
    void Tap(KeyCode key) {
        Input::state().PressKey(key);
        world.StepFrame();
        Input::state().ReleaseKey(key);
        world.StepFrames(2);
    }
};

TEST_F(SmallScripts, KeyHandlersLoadOrQuitOnlyOnTheirKeys) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> add;
        KeyCode key;
        const char* scene;  // after the key; "Blank" when nothing loads
        bool quits;
    };
    const Case cases[] = {
        {"SceneByEnter, Return", [](SceneObject& o) { o.AddComponent<SceneByEnter>().livello = "Next"; }, KeyCode::Return, "Next", false},
        {"SceneByEnter, Escape", [](SceneObject& o) { o.AddComponent<SceneByEnter>().livello = "Next"; }, KeyCode::Escape, "Blank", false},
        {"ChangeSceneWithReturn, Return", [](SceneObject& o) { o.AddComponent<ChangeSceneWithReturn>().scene = "Next"; }, KeyCode::Return, "Next", false},
        {"BackToScene, Escape", [](SceneObject& o) { o.AddComponent<BackToScene>().livello = "Next"; }, KeyCode::Escape, "Next", false},
        {"BackToScene, Menu", [](SceneObject& o) { o.AddComponent<BackToScene>().livello = "Next"; }, KeyCode::Menu, "Next", false},
        {"BackToScene, Return", [](SceneObject& o) { o.AddComponent<BackToScene>().livello = "Next"; }, KeyCode::Return, "Blank", false},
        {"BackToScene to a scene that does not exist", [](SceneObject& o) { o.AddComponent<BackToScene>().livello = "Nowhere"; }, KeyCode::Escape, "Blank", false},
        {"Escape, Escape", [](SceneObject& o) { o.AddComponent<Vrak::Escape>(); }, KeyCode::Escape, "Blank", true},
        {"Escape, Return", [](SceneObject& o) { o.AddComponent<Vrak::Escape>(); }, KeyCode::Return, "Blank", false},
        {"Quit with no key, Escape", [](SceneObject& o) { o.AddComponent<Vrak::Quit>(); }, KeyCode::Escape, "Blank", false},
        {"Quit on Q, Q", [](SceneObject& o) { o.AddComponent<Vrak::Quit>().esc = KeyCode::Q; }, KeyCode::Q, "Blank", true},
        {"MenuScript, Escape", [](SceneObject& o) { o.AddComponent<MenuScript>(); }, KeyCode::Escape, "Blank", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading Blank again removes the handler of the row before; an Escape handler left over
        // would answer the next row's key as well.
        world.LoadSceneNow("Blank");
        Application::ClearQuit();
        c.add(world.CreateObject("Handler"));
        world.StepFrame();
        Tap(c.key);
        EXPECT_EQ(world.activeScene().name(), c.scene);
        EXPECT_EQ(Application::quitRequested(), c.quits);
    }
}

TEST_F(SmallScripts, QuitWithNoKeyIgnoresEveryKey) {
    world.Spawn<Vrak::Quit>("Quit");
    // The quit request is not cleared between keys, so the one check after the loop covers all
    // five.
    for (KeyCode key : {KeyCode::Escape, KeyCode::Return, KeyCode::Space, KeyCode::Menu, KeyCode::Q}) Tap(key);
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(SmallScripts, JumpToNextSceneLeavesAsSoonAsItStarts) {
    world.Spawn<JumpToNextScene>("Jump").NextScene = "Next";
    world.StepFrame();
    EXPECT_EQ(world.activeScene().name(), "Next");
}

TEST_F(SmallScripts, TheTapForTheNextSceneShowsLoadingAndLoadsIt) {
    auto& tap = world.Spawn<TapForScene>("Tap");
    tap.livello = "Next";
    tap.Loading = world.CreateObject("Loading");
    tap.SkipButton = world.CreateObject("Skip");
    // Skip starts hidden so that the first frame has to show it; the component sets both objects
    // to their opening state itself.
    tap.SkipButton->SetActive(false);
    world.StepFrame();
    EXPECT_FALSE(tap.Loading->activeSelf());
    EXPECT_TRUE(tap.SkipButton->activeSelf());
    tap.TAP();
    EXPECT_TRUE(tap.Loading->activeSelf());
    EXPECT_FALSE(tap.SkipButton->activeSelf());
    // The load runs in the background: its handle exists right after TAP, and the scene changes
    // during the frames stepped next.
    ASSERT_TRUE(tap.async);
    world.StepFrames(10);
    EXPECT_EQ(world.activeScene().name(), "Next");
}

TEST_F(SmallScripts, TheTapForSoundPlaysAndShowsTheNextControl) {
    auto& tap = world.Spawn<TapForSound>("Tap");
    tap.TapSource = tap.gameObject().AddComponent<AudioSource>();
    // With playOnAwake off, only TAP can have started the source. The clip holds 22050 samples at
    // 22050 a second, so it lasts one second and is still playing at the check.
    tap.TapSource->playOnAwake = false;
    tap.Tap = AudioClip::Create("Tap", 22050, 1, 22050);
    tap.NextButton = world.CreateObject("Next");
    tap.NextButton->SetActive(false);
    world.StepFrame();
    tap.TAP();
    EXPECT_TRUE(tap.TapSource->isPlaying());
    EXPECT_EQ(tap.TapSource->clip, tap.Tap);
    EXPECT_TRUE(tap.NextButton->activeSelf());
}

TEST_F(SmallScripts, TheScreenStaysAwakeAtSixtyFramesASecond) {
    world.Spawn<ScreenTimeOut>("Screen");
    world.StepFrame();
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(SmallScripts, TheStartButtonSitsAtASixthOfTheWidthAndOpensTheMainScene) {
    // Whole-number division: 1280 / 6 = 213.
    EXPECT_EQ(MenuScript::StartArea({1280, 720}), (Rect{133, 360, 250, 250}));
    // The left edge is a sixth of the width less 80: 213 - 80 = 133, and 1920 / 6 - 80 = 240. The
    // top edge is half the height, and the size is 250 x 250 on both screens.
    EXPECT_EQ(MenuScript::StartArea({1920, 1080}), (Rect{240, 540, 250, 250}));
    EventSystem& events = EventSystem::Of(world);
    events.SetScreenSize({1280, 720});
    auto& menu = world.Spawn<MenuScript>("Menu");
    menu.stile.fontSize = 30;
    world.StepFrame();
    const DevGuiCommand* start = nullptr;
    for (const auto& c : events.devGui().commands())
        if (c.text == "START") start = &c;
    ASSERT_NE(start, nullptr);
    EXPECT_FLOAT_EQ(start->rect.x, 133);
    EXPECT_FLOAT_EQ(start->rect.y, 360);
    EXPECT_FLOAT_EQ(start->rect.width, 250);
    EXPECT_FLOAT_EQ(start->style.fontSize, 30);
    const Vec2 centre = start->rect.center();
    // The rectangle counts y from the top and the click counts it from the bottom, so the centre
    // (258, 485) becomes (258, 235).
    UiInput::Click({centre.x, 720 - centre.y});
    world.StepFrames(2);
    EXPECT_EQ(world.activeScene().name(), "MainScena");
}

TEST_F(SmallScripts, TheDateStampUsesTheFullShortDateAndShortTimePatterns) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 5 January 2026, and tm_wday 1 is
    // Monday. Single digits show the padding with zeros, and a day unlike the month shows that the
    // month comes first in the short date.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_wday = 1;
    t.tm_hour = 9;
    t.tm_min = 7;
    const DateHour::Texts texts = DateHour::Format(t);
    EXPECT_EQ(texts.complete, "Monday, 05 January 2026 09:07");
    EXPECT_EQ(texts.date, "01/05/2026");
    EXPECT_EQ(texts.hour, "09:07");
    auto& stamp = world.Spawn<DateHour>("Stamp");
    stamp.Stamp = world.CreateObject("Text").AddComponent<Text>();
    world.StepFrame();
    // The spawned stamp is given no time, so only relations between its texts can be checked, not
    // their values.
    EXPECT_FALSE(stamp.Complete.empty());
    EXPECT_EQ(stamp.Stamp->text, stamp.Complete);
    EXPECT_NE(stamp.Complete.find(stamp.Hour), std::string::npos);
}

TEST_F(SmallScripts, CrouchingEasesTheCapsuleDownWhileControlIsHeldAndBackUp) {
    SceneObject& player = world.CreateObject("Player");
    // The component takes its standing height from the controller when it starts, and that is the
    // height it returns to, so the controller is added and sized first.
    player.AddComponent<CharacterController>().height = 2;
    auto& crouch = player.AddComponent<FPSCrounch>();
    crouch.CharacterCrounchHeight = 1;
    world.StepFrame();
    EXPECT_FLOAT_EQ(crouch.CharacterHeight, 2);
    Input::state().PressKey(KeyCode::LeftControl);
    world.StepFrame();
    // A tenth of the way per 1/30 s frame.
    EXPECT_NEAR(crouch.Character->height, 1.9f, 1e-4f);
    // Each frame leaves nine tenths of the gap, so the height nears its goal without a jump; after
    // 90 more frames 0.9 to the power 91 is about 0.00007, well inside the tolerance.
    world.StepSeconds(3);
    EXPECT_NEAR(crouch.Character->height, 1, 1e-3f);
    Input::state().ReleaseKey(KeyCode::LeftControl);
    world.StepSeconds(3);
    EXPECT_NEAR(crouch.Character->height, 2, 1e-3f);
}

TEST_F(SmallScripts, TheCreditsOpenOverTheMenuAndPlayAChosenSong) {
    auto& music = world.Spawn<Music>("Music");
    music.Source = music.gameObject().AddComponent<AudioSource>();
    music.Tuningclip = {AudioClip::Create("Menu 0", 10, 1, 10), AudioClip::Create("Menu 1", 10, 1, 10)};
    music.RacingClips = {AudioClip::Create("Race 0", 10, 1, 10), AudioClip::Create("Race 1", 10, 1, 10)};
    auto& credits = world.Spawn<CreditsMenuBehaviour>("Credits");
    // The first number of a pair picks the list, 1 for Tuningclip and 0 or 2 for RacingClips here,
    // and the second picks the clip in it. {1, 5} points past the two menu clips.
    credits.MusicIndex = {{1, 1}, {0, 1}, {2, 0}, {1, 5}};
    for (const char* name : {"Main Menu", "Money", "Credits Panel"}) world.CreateObject(name);
    credits.MainMenuOBJ = *world.Find("Main Menu");
    credits.MainMenuMoneyOBJ = *world.Find("Money");
    credits.CreditsMenuOBJ = *world.Find("Credits Panel");
    world.StepFrame();
    credits.OpenClose(true);
    EXPECT_TRUE(credits.CreditsMenuOBJ->activeSelf());
    EXPECT_FALSE(credits.MainMenuOBJ->activeSelf());
    EXPECT_FALSE(credits.MainMenuMoneyOBJ->activeSelf());
    credits.OpenClose(false);
    EXPECT_FALSE(credits.CreditsMenuOBJ->activeSelf());
    EXPECT_TRUE(credits.MainMenuOBJ->activeSelf());
    EXPECT_TRUE(credits.MainMenuMoneyOBJ->activeSelf());

    const int before = music.StartFromTuning + music.StartFromRace;
    struct Case {
        int pair;
        const char* clip;
    } cases[] = {{0, "Menu 1"}, {1, "Race 1"}, {2, "Race 0"}};
    for (const Case& c : cases) {
        credits.PlayMusic(c.pair);
        ASSERT_TRUE(music.Source->clip);
        EXPECT_EQ(music.Source->clip->name(), c.clip) << "pair " << c.pair;
        EXPECT_TRUE(music.Source->isPlaying());
    }
    EXPECT_EQ(credits.MusicPlayer.get(), &music) << "found in the loaded scenes";
    EXPECT_EQ(music.StartFromTuning + music.StartFromRace, before) << "the playlists' counters stay";
    // A pair naming no clip, or no pair at all, leaves the song playing.
    LogCapture log;
    // Pair 3 asks for clip 5 of a list of two, and 9 is past the four pairs; each refusal writes
    // one log line, hence the count of 2.
    credits.PlayMusic(3);
    credits.PlayMusic(9);
    EXPECT_EQ(music.Source->clip->name(), "Race 0");
    EXPECT_EQ(log.Count("The credits"), 2);
}

TEST_F(SmallScripts, ThePointerPictureFollowsTheColliderAndTheInterface) {
    auto texture = [](const char* name) {
        auto t = std::make_shared<Texture2D>(8, 8);
        t->name = name;
        return t;
    };
    SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
    cameraObject.transform().SetPosition({0, 0, -10});
    SceneObject& target = world.CreateObject("Target");
    // The box is centred on the origin, ten units from the camera, so the middle of the screen is
    // over it and the corner is not.
    target.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    auto& cursor = target.AddComponent<CursorScript>();
    cursor.Default = texture("Default");
    cursor.Over = texture("Over");
    cursor.OverUI = texture("Over UI");
    Input::state().SetMousePosition({5, 5});  // a corner, away from the box
    world.StepFrames(2);
    EXPECT_EQ(Cursor::texture(), cursor.Default);
    EXPECT_EQ(Cursor::hotspot(), (Vec2{0, 0}));
    EXPECT_EQ(Cursor::mode(), CursorMode::Auto);
    Input::state().SetMousePosition({Screen::width() / 2.0f, Screen::height() / 2.0f});
    world.StepFrames(2);
    EXPECT_EQ(Cursor::texture(), cursor.Over);
    Input::state().SetMousePosition({5, 5});
    world.StepFrames(2);
    EXPECT_EQ(Cursor::texture(), cursor.Default);
    // The interface calls take effect at once, with no frame stepped. On leaving, the pointer is
    // still in the corner, so Default returns rather than Over.
    cursor.OnUIEnter();
    EXPECT_EQ(Cursor::texture(), cursor.OverUI);
    cursor.OnUIExit();
    EXPECT_EQ(Cursor::texture(), cursor.Default);
}

TEST(Links, OpenWebAddressesAsOneArgumentWithoutAShell) {
    std::vector<std::vector<std::string>> launched;
    // Takes the place of the real launch and records each command as a list of arguments;
    // returning true reports success.
    Browser::SetLauncherOverride([&](const std::vector<std::string>& command) {
        launched.push_back(command);
        return true;
    });
    // The opened rows have an http or https scheme, in capitals too, followed by a host; the
    // refused ones have another scheme or none, no host, or a line break.
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://tolvan.example/credits", true},
        {"HTTP://tolvan.example/a b;$(touch /tmp/x)'\"", true},  // shell characters stay inside the one argument
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"", false},
        {"https://", false},
        {"https://tolvan.example/\nsecond", false},
    };
    for (const Case& c : cases) {
        launched.clear();
        LogCapture log;
        EXPECT_EQ(Browser::OpenURL(c.url), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(launched.size(), 1u);
            // Comparing the whole list shows that the address is one argument, unchanged, with
            // nothing added or split at the space.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
            EXPECT_TRUE(log.Contains("Not opening"));
        }
    }
    // The link controls of the screens go the same way.
    tolvan::testing::TestWorld world;
    launched.clear();
    world.Spawn<Vrak::OpenURL>("Link").OpenWebURL("https://tolvan.example/");
    world.Spawn<CreditsMenuBehaviour>("Credits").OpenURL("https://tolvan.example/team");
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[1][1], "https://tolvan.example/team");
    // The override refers to the local list, so it has to be removed before the list goes out of
    // scope.
    Browser::SetLauncherOverride(nullptr);
}

}  // namespace

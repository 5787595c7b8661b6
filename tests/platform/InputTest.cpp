/*
 * Feeds key, axis, pointer, touch and sensor changes into one shared input state and checks what
 * the static Input readers report. Key, axis and touch feeds wait until a frame begins, so the
 * usual path is feed, step a TestWorld, read; sensor values answer at once. Probe components
 * record what Update sees, so that edges and ramps can be compared as whole sequences, while other
 * tests read between frames. The state is shared by all tests, so the base fixture resets it
 * before and after each one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// What a game component saw of one key in each frame's Update.
class KeyProbe : public Component {
public:
    KeyCode key = KeyCode::C;
    // One entry per Update, kept as ints so that a run compares with a list such as {1, 0, 0}.
    // Index 0 is the first frame stepped after the spawn, and a disabled probe adds nothing.
    std::vector<int> down, held, up;
    void Update() override {
        down.push_back(Input::GetKeyDown(key));
        held.push_back(Input::GetKey(key));
        up.push_back(Input::GetKeyUp(key));
    }
};

class AxisProbe : public Component {
public:
    // Read afresh in each Update, so a test can switch the axis before its first frame. Tests that
    // leave it alone record the steering axis.
    std::string axis = "Horizontal";
    std::vector<float> values;
    void Update() override { values.push_back(Input::GetAxis(axis)); }
};

// Resetting on both sides keeps a key or touch left down by one test from showing up in the next,
// and leaves nothing behind for tests that do not use this fixture.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::state().Reset(); }
    void TearDown() override { Input::state().Reset(); }
    // Bound once, while the fixture is constructed and before SetUp runs. Reset therefore has to
    // restore this same object in place.
    InputState& in = Input::state();
};

class KeyEdges : public InputTest {
protected:
    TestWorld world;
    // The world has to be declared above this member, because members are initialised in order and
    // the spawn needs a finished world.
    KeyProbe& probe = world.Spawn<KeyProbe>("Probe");
};

// The press is fed before frame 1 and the release between frames 3 and 4, so down is true in frame
// 1 only, held covers frames 1 to 3 and up is true in frame 4 only.
TEST_F(KeyEdges, DownAndUpReadTrueOnlyInTheFrameOfTheChange) {
    in.PressKey(KeyCode::C);
    world.StepFrames(3);
    in.ReleaseKey(KeyCode::C);
    world.StepFrames(2);
    EXPECT_EQ(probe.down, (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_EQ(probe.held, (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(probe.up, (std::vector<int>{0, 0, 0, 1, 0}));
}

// A press fed between frames changes nothing until the next frame begins, so all components of one
// frame see the same keys. Reading outside Update gives the state of the last frame stepped.
TEST_F(KeyEdges, AFeedIsSeenFromTheNextFrameNotAtOnce) {
    world.StepFrame();
    in.PressKey(KeyCode::C);
    EXPECT_FALSE(Input::GetKey(KeyCode::C)) << "the frame already running keeps what it saw";
    world.StepFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C)) << "between frames the last frame's state reads";
}

// Both feeds arrive before frame 1, but applying them together would leave the key up and lose the
// tap. The release is held over, so frame 1 shows the press and frame 2 the release.
TEST_F(KeyEdges, ATapBetweenTwoFramesIsAPressInOneAndAReleaseInTheNext) {
    in.PressKey(KeyCode::C);
    in.ReleaseKey(KeyCode::C);
    world.StepFrames(3);
    EXPECT_EQ(probe.down, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(probe.held, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(probe.up, (std::vector<int>{0, 1, 0}));
}

// The second press arrives while the key is already held, as key repeat from a system would, and
// makes no new edge.
TEST_F(KeyEdges, PressingAHeldKeyAgainDoesNotRepeatTheDown) {
    in.PressKey(KeyCode::C);
    world.StepFrame();
    in.PressKey(KeyCode::C);
    world.StepFrames(2);
    EXPECT_EQ(probe.down, (std::vector<int>{1, 0, 0}));
}

// The edge must end with its frame and not when somebody reads it. Nothing asks for this key
// during five frames, yet its down has expired by then while the hold goes on.
TEST_F(KeyEdges, FramesNobodyReadStillEndTheEdge) {
    probe.SetEnabled(false);
    in.PressKey(KeyCode::Return);
    world.StepFrames(5);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return)) << "the press belonged to frame 1";
    EXPECT_TRUE(Input::GetKey(KeyCode::Return));
    in.ReleaseKey(KeyCode::Return);
    world.StepFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
}

// Each round takes one key through press, hold and release. The last frame of a round applies the
// release, so that the next key starts with nothing else held.
TEST_F(KeyEdges, AnyKeyDownCoversGamepadAndMouseButtons) {
    for (KeyCode key : {KeyCode::JoystickButton17, KeyCode::Mouse1, KeyCode::Q}) {
        in.PressKey(key);
        world.StepFrame();
        EXPECT_TRUE(Input::anyKeyDown()) << KeyCodeName(key);
        world.StepFrame();
        EXPECT_FALSE(Input::anyKeyDown()) << KeyCodeName(key);
        EXPECT_TRUE(Input::anyKey());
        in.ReleaseKey(key);
        world.StepFrame();
    }
    EXPECT_FALSE(Input::anyKey());
}

// The optional delays the second world until the key is already held in the first. Both worlds are
// alive at the end, and the key still reads as up once the new one has run a frame.
TEST_F(KeyEdges, ANewWorldStartsWithNothingHeld) {
    std::optional<TestWorld> next;
    in.PressKey(KeyCode::V);
    world.StepFrames(10);
    ASSERT_TRUE(Input::GetKey(KeyCode::V));
    next.emplace();
    next->StepFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::V));
}

// ---------------------------------------------------------------- axes

class KeyboardAxis : public InputTest {
protected:
    TestWorld world{0.1f};  // ramps of 3 per second move 0.3 per frame
    AxisProbe& probe = world.Spawn<AxisProbe>("Probe");

    // Compares lengths first, so the loop can index both lists, then reports the first frame that
    // differs, counted from 1. The tolerance absorbs the rounding that builds up when 0.3 is added
    // frame by frame.
    static ::testing::AssertionResult Near(const std::vector<float>& actual, const std::vector<float>& expected) {
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << actual.size() << " values, not " << expected.size();
        for (size_t i = 0; i < actual.size(); ++i)
            if (std::fabs(actual[i] - expected[i]) > 1e-4f)
                return ::testing::AssertionFailure() << "frame " << i + 1 << ": " << actual[i] << " is not "
                                                     << expected[i];
        return ::testing::AssertionSuccess();
    }
};

// Three steps of 0.3 reach 0.9 and the fourth is cut to 1. After the release the value falls by
// 0.3 a frame, and the last step from 0.1 stops at 0 instead of reaching -0.2.
TEST_F(KeyboardAxis, RampsUpBySensitivityAndFallsBackByGravity) {
    probe.axis = "Vertical";
    in.PressKey(KeyCode::UpArrow);
    world.StepFrames(5);
    in.ReleaseKey(KeyCode::UpArrow);
    world.StepFrames(5);
    EXPECT_TRUE(Near(probe.values, {0.3f, 0.6f, 0.9f, 1, 1, 0.7f, 0.4f, 0.1f, 0, 0}));
}

// Raw values jump straight to -1, 0 or 1. A alone gives -1, and with D held as well the two
// directions add up to 0.
TEST_F(KeyboardAxis, RawReadsTheKeysWithoutRamp) {
    in.PressKey(KeyCode::A);
    world.StepFrame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    in.PressKey(KeyCode::D);
    world.StepFrame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0) << "both ways cancel";
}

// Up is released and Down pressed before the same frame. With snap the value drops from 1 to 0 and
// takes its first step in that frame, giving -0.3 and not 0.7. Once Down is let go, -0.6 falls
// back through -0.3 to 0.
TEST_F(KeyboardAxis, TurningTheOtherWaySnapsThroughZero) {
    probe.axis = "Vertical";
    in.PressKey(KeyCode::UpArrow);
    world.StepFrames(4);
    in.ReleaseKey(KeyCode::UpArrow);
    in.PressKey(KeyCode::DownArrow);
    world.StepFrames(2);
    in.ReleaseKey(KeyCode::DownArrow);
    world.StepFrames(3);
    EXPECT_TRUE(Near(probe.values, {0.3f, 0.6f, 0.9f, 1, -0.3f, -0.6f, -0.3f, 0, 0}));
}

// The binding never sets snap, and its default leaves the ramp continuous. Reversing from 1 gives
// 0.7, 0.4 and 0.1, still on the old side after three frames.
TEST_F(KeyboardAxis, WithoutSnapTheOtherWayRampsDownThroughZero) {
    AxisBinding steer;
    steer.name = "Steer";
    steer.negativeButton = KeyCode::LeftArrow;
    steer.positiveButton = KeyCode::RightArrow;
    steer.sensitivity = 3;
    steer.gravity = 3;
    in.AddBinding(steer);
    probe.axis = "Steer";
    in.PressKey(KeyCode::RightArrow);
    world.StepFrames(4);
    in.ReleaseKey(KeyCode::RightArrow);
    in.PressKey(KeyCode::LeftArrow);
    world.StepFrames(3);
    EXPECT_TRUE(Near(probe.values, {0.3f, 0.6f, 0.9f, 1, 0.7f, 0.4f, 0.1f}));
}

// The keys' axes of the input configuration: how fast each moves toward a held key
// (sensitivity), falls back once it is let go (gravity), and whether reversing jumps to 0.
TEST(KeyAxes, TheConfigurationRampsEachKeyAxis) {
    struct Case {
        const char* name;
        float sensitivity, gravity;
        bool snap;
    } cases[] = {
        // Steering: full lock in half a second, centred again in a fifth, so a tap steers a
        // little and a held key a lot.
        {"Horizontal", 2, 5, true},
        // Throttle and brake: full in a third of a second, released as fast.
        {"Vertical", 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int keyEntries = 0;
        for (const AxisBinding& b : DefaultAxisBindings()) {
            // An axis name can have several entries, for instance a stick beside the keys, so the
            // source has to be checked along with the name.
            if (b.name != c.name || b.source != AxisSource::Keys) continue;
            ++keyEntries;
            EXPECT_FLOAT_EQ(b.sensitivity, c.sensitivity);
            EXPECT_FLOAT_EQ(b.gravity, c.gravity);
            EXPECT_EQ(b.snap, c.snap);
        }
        // Without this count the test would pass when no key entry matched at all. It also catches
        // a second key entry under the same name.
        EXPECT_EQ(keyEntries, 1);
    }
}

TEST_F(KeyboardAxis, SteeringRampsToFullLockInHalfASecondAndCentresInAFifth) {
    in.PressKey(KeyCode::LeftArrow);
    world.StepFrames(6);
    in.ReleaseKey(KeyCode::LeftArrow);
    in.PressKey(KeyCode::D);
    world.StepFrames(2);
    in.ReleaseKey(KeyCode::D);
    world.StepFrames(2);
    EXPECT_TRUE(Near(probe.values, {-0.2f, -0.4f, -0.6f, -0.8f, -1, -1, 0.2f, 0.4f, 0, 0}))
        << "the other way snaps through 0; let go, it centres at 5 per second";
}

// Ramps advance with the frames and not with the reads. Two unread frames leave 0.6, and ten more
// are enough to reach the limit of 1.
TEST_F(KeyboardAxis, FramesNobodyReadStillRamp) {
    probe.SetEnabled(false);
    in.PressKey(KeyCode::W);
    world.StepFrames(2);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.6f, 1e-4f);
    world.StepFrames(10);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
}

// A time scale of 0 must not stop the ramp, so it has to run on unscaled frame time: two frames of
// 0.1 s at 3 per second give 0.6.
TEST_F(InputTest, AxesKeepRunningWhileTimeIsFrozen) {
    TestWorld world{0.1f};
    world.SetTimeScale(0);
    in.PressKey(KeyCode::UpArrow);
    world.StepFrames(2);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.6f, 1e-4f) << "a paused game still reads its menus' input";
}

TEST_F(InputTest, GamepadAxesAreRawWithADeadZoneAndShareTheirStick) {
    TestWorld world;
    struct Case {
        float stick;
        float expected;
    };
    // The small values, 0.1 and -0.18, fall inside the dead zone and read 0, while 0.5 comes
    // through unchanged and is not rescaled. Going from -1 to 0 within one frame also shows that
    // sticks have no ramp.
    for (Case c : {Case{0.5f, 0.5f}, Case{-1, -1}, Case{0.1f, 0}, Case{-0.18f, 0}}) {
        in.SetAxis("LeftAnalogHorizontal", c.stick);
        world.StepFrame();
        EXPECT_FLOAT_EQ(Input::GetAxis("LeftAnalogHorizontal"), c.expected) << c.stick;
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.expected) << "the same stick drives the keyboard axis name";
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("LeftAnalogHorizontal"), c.expected);
    }
}

TEST_F(InputTest, TheStrongestOfSeveralEntriesWins) {
    TestWorld world{0.1f};
    in.SetGamepadAxis(GamepadAxis::LeftX, -0.3f);
    in.PressKey(KeyCode::RightArrow);
    world.StepFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.3f) << "stick -0.3 beats the keys' first 0.2";
    world.StepFrame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.4f, 1e-4f);
}

// The combined axis is right minus left, here 0.8 - 0.3 = 0.5. Feeding it directly works the other
// way round: -0.6 sets the left trigger to 0.6 and the right one to 0.
TEST_F(InputTest, TriggersReadAloneAndAsOneAxis) {
    TestWorld world;
    in.SetGamepadAxis(GamepadAxis::RightTrigger, 0.8f);
    in.SetGamepadAxis(GamepadAxis::LeftTrigger, 0.3f);
    world.StepFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("RT"), 0.8f);
    EXPECT_FLOAT_EQ(Input::GetAxis("LT"), 0.3f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Triggers"), 0.5f);
    in.SetAxis("Triggers", -0.6f);
    world.StepFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("RT"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("LT"), 0.6f);
}

// Motion and scroll are scaled by 0.1, so 10 becomes 1 and 2 becomes 0.2. They belong to one frame
// and read 0 in the next, while the pointer position adds up from the origin and stays.
TEST_F(InputTest, MouseAxesReadThisFramesMotion) {
    TestWorld world;
    in.MoveMouse({10, -5});
    in.ScrollMouse(2);
    world.StepFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    world.StepFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
    EXPECT_EQ(Input::mousePosition(), Vec3(10, -5, 0));
}

TEST_F(InputTest, EveryNameTheGameReadsIsConfigured) {
    for (const char* name : {"Vertical", "Horizontal", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "RT", "LT",
                             "LeftAnalogHorizontal", "LeftAnalogVertical", "Triggers", "RightAnalogHorizontal",
                             "RightAnalogVertical", "B", "A", "Y", "Start", "Back", "LB", "RB", "RightAnalogueClick"})
        EXPECT_TRUE(in.HasAxis(name)) << name;
}

// Two axis reads and a button read of the same unknown name, spread over two frames, log one line
// between them. The capture has to exist before the first read, since that is the one that logs.
TEST_F(InputTest, UnknownNamesLogOnceAndReadZero) {
    TestWorld world;
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Nitro"), 0);
    EXPECT_FALSE(Input::GetButton("Nitro"));
    world.StepFrame();
    EXPECT_EQ(Input::GetAxis("Nitro"), 0);
    EXPECT_EQ(log.Count("\"Nitro\""), 1);
    EXPECT_FALSE(in.SetAxis("Jump", 1)) << "a key-only entry has no gamepad axis";
}

// Named buttons have the same one-frame edges as the key behind them. As an axis, a button reads 0
// or 1.
TEST_F(InputTest, NamedButtonsFollowTheirGamepadButtons) {
    TestWorld world;
    in.PressKey(JoystickButton(7));
    world.StepFrame();
    EXPECT_TRUE(Input::GetButtonDown("Start"));
    EXPECT_TRUE(Input::GetButton("Start"));
    EXPECT_FALSE(Input::GetButton("Back"));
    world.StepFrame();
    EXPECT_FALSE(Input::GetButtonDown("Start"));
    in.ReleaseKey(JoystickButton(7));
    world.StepFrame();
    EXPECT_TRUE(Input::GetButtonUp("Start"));
    EXPECT_FLOAT_EQ(Input::GetAxis("A"), 0);
    in.PressKey(KeyCode::JoystickButton0);
    world.StepFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("A"), 1) << "a button reads as an axis too";
}

// ---------------------------------------------------------------- touches

class Touches : public InputTest {
protected:
    TestWorld world;
    // Lists the phases in the order the touches are reported, so one comparison checks both the
    // number of fingers and their order.
    std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> out;
        for (const Touch& t : Input::touches()) out.push_back(t.phase);
        return out;
    }
};

// The finger id is 3 but its index is 0: GetTouch takes a position in the current list. An ended
// touch is still listed for one frame, so its end can be seen, and then it is gone.
TEST_F(Touches, AFingerGoesThroughEveryPhaseOneFrameEach) {
    in.BeginTouch(3, {100, 100});
    world.StepFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

    // Going from 100,100 by way of 104,100 to 110,120 gives a single Moved phase, with the last
    // position and a delta of 10,20 since the previous frame.
    in.MoveTouch(3, {104, 100});
    in.MoveTouch(3, {110, 120});
    world.StepFrame();
    Touch moved = Input::GetTouch(0);
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    EXPECT_EQ(moved.position, Vec2(110, 120));
    EXPECT_EQ(moved.deltaPosition, Vec2(10, 20)) << "moves within a frame add up";

    world.StepFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));

    in.EndTouch(3);
    world.StepFrame();
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Ended});
    world.StepFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// As with a key tap, an end fed in the same frame as the begin waits a frame, so Began and Ended
// are both seen.
TEST_F(Touches, AQuickTapIsNotLost) {
    in.BeginTouch(0, {5, 5});
    in.EndTouch(0);
    world.StepFrame();
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Began});
    world.StepFrame();
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Ended});
    world.StepFrame();
    EXPECT_TRUE(Phases().empty());
}

TEST_F(Touches, TwoFingersKeepTheirOrderAndPhases) {
    in.BeginTouch(0, {10, 10});
    world.StepFrame();
    in.BeginTouch(1, {50, 50});
    in.MoveTouch(0, {12, 10});
    world.StepFrame();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Moved, TouchPhase::Began}));
    // The cancelled finger keeps index 0 for the frame that reports it. After that the second
    // finger moves up to index 0, so code that follows a finger must go by its id.
    in.CancelTouch(0);
    world.StepFrame();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Canceled, TouchPhase::Stationary}));
    world.StepFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(Touches, TheFirstFingerActsAsMouseButtonZero) {
    in.BeginTouch(0, {30, 40});
    world.StepFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec3(30, 40, 0));
    // While a second finger is down the pointer still follows the first. When the first lifts, the
    // button goes up and stays up, although another finger is touching.
    in.BeginTouch(1, {300, 300});
    in.MoveTouch(0, {35, 40});
    world.StepFrame();
    EXPECT_EQ(Input::mousePosition(), Vec3(35, 40, 0)) << "only the first finger moves the pointer";
    in.EndTouch(0);
    world.StepFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0)) << "the second finger does not take over";
}

// Moving or ending an unknown finger logs one line each. A second begin for a finger that is down
// is dropped, so its position stays at 0,0. An index out of range logs and gives a default touch.
TEST_F(Touches, FeedsThatMakeNoSenseAreLoggedAndIgnored) {
    LogCapture log;
    in.MoveTouch(7, {1, 1});
    in.EndTouch(7);
    in.BeginTouch(2, {0, 0});
    in.BeginTouch(2, {9, 9});
    world.StepFrame();
    EXPECT_EQ(log.Count("Touch 7"), 2);
    EXPECT_EQ(log.Count("Touch 2 began while it is still down"), 1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(0, 0));
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    EXPECT_TRUE(log.Contains("Touch index 5 is out of range"));
}

// ---------------------------------------------------------------- sensors and without a world

TEST_F(InputTest, SensorsReadAtOnceAndASwitchedOffGyroReportsNothing) {
    EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1)) << "a device lying flat";
    in.SetAcceleration({0.3f, -0.9f, 0});
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.3f);

    // Values fed while the gyro is off are stored but hidden behind the identity rotation and a
    // zero rate. Enabling it shows them at once, without a new feed or a frame.
    Quat tilted = Euler(0, 0, 30);
    in.SetGyroAttitude(tilted);
    in.SetGyroRotationRate({0, 1, 0});
    EXPECT_EQ(Input::gyro().attitude(), Quat(1, 0, 0, 0));
    EXPECT_EQ(Input::gyro().rotationRate(), Vec3(0, 0, 0));
    Input::gyro().enabled = true;
    EXPECT_EQ(Input::gyro().attitude(), tilted);
    EXPECT_EQ(Input::gyro().rotationRate(), Vec3(0, 1, 0));
}

// The exact count relies on the reset in SetUp, because vibrations are counted in the state that
// Reset clears.
TEST_F(InputTest, VibrationsAreCounted) {
    Handheld::Vibrate();
    Handheld::Vibrate();
    EXPECT_EQ(Handheld::vibrationCount(), 2);
    in.Reset();
    EXPECT_EQ(Handheld::vibrationCount(), 0);
}

// Needs a moment when no world exists, so the frames are begun by hand. Feeds wait here too: the
// press is not visible until the first BeginFrame, and the second one ends its down edge.
TEST_F(InputTest, WithoutAWorldBeginFrameMarksTheFrames) {
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    in.PressKey(KeyCode::Escape);
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
    in.BeginFrame(0.1f);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
    in.BeginFrame(0.1f);
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(in.GetKey(KeyCode::Escape));
}

// Names must survive the round trip and parse in any case, and an unknown name gives an empty
// result. Button numbers outside the range, such as 20 when the last is 19, map to None.
TEST(KeyCodes, NamesParseBackIgnoringCase) {
    for (KeyCode key : {KeyCode::A, KeyCode::LeftShift, KeyCode::Return, KeyCode::F12, KeyCode::JoystickButton19,
                        KeyCode::Alpha0, KeyCode::Menu})
        EXPECT_EQ(ParseKeyCode(KeyCodeName(key)), key) << KeyCodeName(key);
    EXPECT_EQ(ParseKeyCode("leftcontrol"), KeyCode::LeftControl);
    EXPECT_EQ(ParseKeyCode("Hyper"), std::nullopt);
    EXPECT_EQ(JoystickButton(20), KeyCode::None);
    EXPECT_EQ(MouseButtonKey(-1), KeyCode::None);
}

}  // namespace

/*
 * Feeds simulated keys, sticks and triggers into the shared input state, steps a world and reads
 * what PlayerControl wrote into the vehicle controllers. InputManager sits between the two: it
 * decides whether keyboard or gamepad is in use, and PlayerControl takes its readings from that
 * device. A simulated key stays down until it is released or the state is reset, so the order of
 * presses, releases and frames matters in these tests. The last group runs inside a race session
 * to check pausing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/Input.h"
#include "platform/vehicle/VehicleController.h"
#include "race/Car_Controller.h"
#include "race/InputManager.h"
#include "race/Motorbike_Controller.h"
#include "race/PlayerControl.h"
#include "RaceFixture.h"

using namespace racetest;
using tolvan::testing::TestWorld;

namespace {

// An input manager and a player car with the vehicle kinds asked for, driven from the
// desktop devices. Nothing runs before the first step, so tests store settings first.
struct PlayerCar {
    // Pointers to vehicle kinds that were not asked for stay null, so a test may read only the
    // ones it requested. The world owns the objects; this struct just points at them.
    explicit PlayerCar(World& world, bool withKit = true, bool withVehicle = true, bool withBike = false) {
        World::AwakeBatch batch(world);
        manager = &world.Spawn<InputManager>("InputManager");
        car = &world.CreateObject("PlayerCar");
        car->SetTag("Player");
        if (withKit) kit = &car->AddComponent<Car_Controller>();
        if (withVehicle) vehicle = &car->AddComponent<VehicleController>();
        if (withBike) bike = &car->AddComponent<Motorbike_Controller>();
        control = &car->AddComponent<PlayerControl>();
        // Selects the desktop devices instead of the mobile buttons as the source of input.
        control->inputType = PlayerControl::InputTypes::Desktop;
    }
    InputManager* manager = nullptr;
    SceneObject* car = nullptr;
    Car_Controller* kit = nullptr;
    VehicleController* vehicle = nullptr;
    Motorbike_Controller* bike = nullptr;
    PlayerControl* control = nullptr;
};

class PlayerInput : public ::testing::Test {
protected:
    PlayerInput() { Log::SetQuiet(true); }
    void SetUp() override { Input::state().Reset(); }
    void TearDown() override { Input::state().Reset(); }
    // A reference to the shared state, not a copy, so changes made through it are what the input
    // manager reads.
    InputState& in = Input::state();
    TestWorld world;
};

TEST_F(PlayerInput, KeyboardDrivesTheKitCarAndTheVehicleController) {
    PlayerCar p(world);
    in.PressKey(KeyCode::W);
    in.PressKey(KeyCode::D);
    in.PressKey(KeyCode::Space);
    in.PressKey(KeyCode::LeftShift);
    world.StepFrames(15);  // the keyboard axes ramp up over a third of a second
    EXPECT_FLOAT_EQ(p.kit->motorInput, 1);
    EXPECT_FLOAT_EQ(p.kit->brakeInput, 0);
    EXPECT_FLOAT_EQ(p.kit->steerInput, 1);
    EXPECT_FLOAT_EQ(p.kit->handbrakeInput, 1);
    EXPECT_TRUE(p.kit->usingNitro);
    EXPECT_FLOAT_EQ(p.vehicle->gasInput, 1);
    EXPECT_FLOAT_EQ(p.vehicle->steerInput, 1);
    EXPECT_FLOAT_EQ(p.vehicle->handbrakeInput, 1);

    in.ReleaseKey(KeyCode::W);
    in.ReleaseKey(KeyCode::D);
    in.ReleaseKey(KeyCode::LeftShift);
    in.PressKey(KeyCode::S);
    in.PressKey(KeyCode::A);
    // The axis has to cross from 1 to -1 in these frames. Its positive half feeds the throttle and
    // its negative half the brake, so at -1 the throttle is 0 and the brake is 1.
    world.StepFrames(15);
    EXPECT_FLOAT_EQ(p.kit->motorInput, 0);
    EXPECT_FLOAT_EQ(p.kit->brakeInput, 1) << "braking is the negative half of the same axis";
    EXPECT_FLOAT_EQ(p.kit->steerInput, -1);
    EXPECT_FALSE(p.kit->usingNitro);
    EXPECT_FLOAT_EQ(p.vehicle->gasInput, 0);
    EXPECT_FLOAT_EQ(p.vehicle->brakeInput, 1);
    EXPECT_FLOAT_EQ(p.vehicle->steerInput, -1);
}

TEST_F(PlayerInput, GamepadAxesAndButtonsDriveBothVehicleKinds) {
    PlayerCar p(world);
    in.SetGamepadAxis(GamepadAxis::RightTrigger, 0.8f);
    in.SetGamepadAxis(GamepadAxis::LeftX, -1);
    in.PressKey(JoystickButton(1));  // "B"
    in.PressKey(JoystickButton(0));  // "A"
    // Stick and trigger values arrive without the ramp that keys have, so two frames are enough.
    world.StepFrames(2);
    // Everything below depends on the gamepad being the active device, so the test stops here if
    // the switch did not happen.
    ASSERT_EQ(p.manager->inputDevice, InputManager::InputDevice::XboxController);
    EXPECT_NEAR(p.kit->motorInput, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(p.kit->steerInput, -1);
    EXPECT_FLOAT_EQ(p.kit->handbrakeInput, 1);
    EXPECT_TRUE(p.kit->usingNitro);
    EXPECT_NEAR(p.vehicle->gasInput, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(p.vehicle->steerInput, -1);
    EXPECT_FLOAT_EQ(p.vehicle->handbrakeInput, 1);

    in.SetGamepadAxis(GamepadAxis::LeftTrigger, 0.5f);
    // The right trigger is still at 0.8. The result is a throttle of 0, not the difference of 0.3.
    world.StepFrame();
    EXPECT_FLOAT_EQ(p.kit->motorInput, 0) << "the brake trigger cancels the throttle";
    EXPECT_NEAR(p.kit->brakeInput, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(p.vehicle->gasInput, 0);
    EXPECT_NEAR(p.vehicle->brakeInput, 0.5f, 1e-4f);
}

TEST_F(PlayerInput, AMotorbikeGetsEverythingButAHandbrake) {
    // Neither car controller is added, so PlayerControl has to work with a motorbike alone.
    PlayerCar p(world, false, false, true);
    in.PressKey(KeyCode::W);
    in.PressKey(KeyCode::LeftArrow);
    in.PressKey(KeyCode::LeftShift);
    world.StepFrames(15);
    EXPECT_FLOAT_EQ(p.bike->motorInput, 1);
    EXPECT_FLOAT_EQ(p.bike->brakeInput, 0);
    EXPECT_FLOAT_EQ(p.bike->steerInput, -1);
    EXPECT_TRUE(p.bike->usingNitro);
}

TEST_F(PlayerInput, AutoAccelerationGivesFullThrottleOnlyForTheExactTextAndNotWhileBraking) {
    struct Case {
        const char* stored;
        bool gamepad;
        bool braking;
        float motor;
    };
    // The fifth case differs from the first just in its small "t" and gets no throttle, which
    // shows that the text is compared exactly. In both braking cases the brake wins over the
    // stored setting.
    const Case cases[] = {
        {"True", false, false, 1}, {"True", true, false, 1}, {"True", false, true, 0},
        {"True", true, true, 0},   {"true", false, false, 0}, {"False", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.gamepad ? " gamepad" : " keyboard") + (c.braking ? " braking" : ""));
        // Drops the key or trigger that the previous case left held.
        in.Reset();
        TestWorld local;
        // The setting is stored before the car exists, so each case needs its own world and car.
        Settings::SetString("AutoAcceleration", c.stored);
        PlayerCar p(local);
        // With detection on, the gamepad case that touches nothing would stay on the keyboard, so
        // the device is set by hand and kept there.
        p.manager->autoDetectInputDevice = false;
        if (c.gamepad) p.manager->inputDevice = InputManager::InputDevice::XboxController;
        if (c.braking) {
            if (c.gamepad) in.SetGamepadAxis(GamepadAxis::LeftTrigger, 1);
            else in.PressKey(KeyCode::S);
        }
        local.StepFrames(15);
        EXPECT_FLOAT_EQ(p.kit->motorInput, c.motor);
        EXPECT_FLOAT_EQ(p.vehicle->gasInput, c.motor);
    }
}

TEST_F(PlayerInput, TheDeviceFollowsWhatThePlayerTouchesUnlessDetectionIsOff) {
    PlayerCar p(world);
    LogCapture log;
    world.StepFrame();
    EXPECT_EQ(p.manager->inputDevice, InputManager::InputDevice::Keyboard);

    // A stick that is not used for throttle or steering in these tests still counts as touching
    // the gamepad.
    in.SetGamepadAxis(GamepadAxis::RightY, 0.3f);
    world.StepFrame();
    EXPECT_EQ(p.manager->inputDevice, InputManager::InputDevice::XboxController) << "a stick off its rest";
    EXPECT_TRUE(log.Contains("Switched to Controller input"));

    // Keyboard and gamepad are both in use in this frame, and the gamepad wins.
    in.PressKey(KeyCode::W);
    world.StepFrame();
    EXPECT_EQ(p.manager->inputDevice, InputManager::InputDevice::XboxController) << "the stick is still held";

    in.SetGamepadAxis(GamepadAxis::RightY, 0);
    in.ReleaseKey(KeyCode::W);
    // With nothing held on either device the last choice stands. It takes a new key press to go
    // back to the keyboard.
    world.StepFrame();
    EXPECT_EQ(p.manager->inputDevice, InputManager::InputDevice::XboxController) << "a release is no key going down";
    in.PressKey(KeyCode::W);
    world.StepFrame();
    EXPECT_EQ(p.manager->inputDevice, InputManager::InputDevice::Keyboard);
    EXPECT_TRUE(log.Contains("Switched to Keyboard input"));

    in.PressKey(JoystickButton(15));  // no named button, still a gamepad button
    world.StepFrame();
    EXPECT_EQ(p.manager->inputDevice, InputManager::InputDevice::XboxController);
    in.ReleaseKey(JoystickButton(15));

    p.manager->autoDetectInputDevice = false;
    // Q is a fresh key press with the gamepad at rest, which would select the keyboard if
    // detection were still on.
    in.PressKey(KeyCode::Q);
    world.StepFrames(2);
    EXPECT_EQ(p.manager->inputDevice, InputManager::InputDevice::XboxController);
}

TEST_F(PlayerInput, RespawnLiftsTheCarUprightOncePerPress) {
    PlayerCar p(world);
    p.car->transform().SetPositionAndRotation({10, 1, 5}, Euler(20, 135, 40));
    in.PressKey(KeyCode::Return);
    world.StepFrames(10);
    // One lift adds 2, from 1 to 3. Repeating it in each of the ten frames would end at 21.
    EXPECT_NEAR(p.car->transform().position().y, 3, 1e-4f) << "held for ten frames, lifted once";
    const Vec3 euler = p.car->transform().eulerAngles();
    EXPECT_NEAR(euler.y, 135, 1e-3f);
    // Pitch and roll are compared through DeltaAngle because an angle just below zero may read as
    // almost 360. The heading of 135 is kept.
    EXPECT_NEAR(DeltaAngle(euler.x, 0), 0, 1e-3f);
    EXPECT_NEAR(DeltaAngle(euler.z, 0), 0, 1e-3f);

    in.ReleaseKey(KeyCode::Return);
    // The device is set directly and detection turned off, so the button is read as a gamepad
    // press from the first frame. The second lift starts at 3 and ends at 5.
    p.manager->inputDevice = InputManager::InputDevice::XboxController;
    p.manager->autoDetectInputDevice = false;
    in.PressKey(JoystickButton(3));  // "Y"
    world.StepFrames(10);
    EXPECT_NEAR(p.car->transform().position().y, 5, 1e-4f);
    EXPECT_NEAR(p.car->transform().position().x, 10, 1e-4f);
}

TEST_F(PlayerInput, WithoutAnInputManagerThePlayerControlLogsAndStaysOff) {
    // The car is built by hand because PlayerCar spawns an input manager itself.
    SceneObject& car = world.CreateObject("Car");
    auto& kit = car.AddComponent<Car_Controller>();
    auto& control = car.AddComponent<PlayerControl>();
    control.inputType = PlayerControl::InputTypes::Desktop;
    LogCapture log;
    in.PressKey(KeyCode::W);
    // Long enough for the W axis to reach full throttle, so a motor input of 0 shows that the
    // control did not drive the car.
    world.StepFrames(15);
    EXPECT_TRUE(log.Contains(
        "No Input Manager Found! Please Create an Input Manager by going to Window/Vrakmond/RaceComponents"));
    EXPECT_FALSE(control.enabled());
    EXPECT_FLOAT_EQ(kit.motorInput, 0);
}

// The pause controls toggle the session's pause, offline freezing the game.
class PauseControls : public PlayerInput {
protected:
    void SetUp() override {
        // The base version clears the input state first. The car then goes into the race's world,
        // so these tests step race.world and not the inherited world.
        PlayerInput::SetUp();
        race.Build(RaceType::Circuit, 3);
        player = std::make_unique<PlayerCar>(race.world);
        race.Settle();
        race.race->SwitchRaceState(RaceState::Racing);
    }
    RaceFixture race;
    std::unique_ptr<PlayerCar> player;
};

TEST_F(PauseControls, EscapeAndTheStartButtonPauseAndResume) {
    in.PressKey(KeyCode::Escape);
    race.world.StepFrames(3);
    EXPECT_EQ(race.race->_raceState, RaceState::Paused);
    EXPECT_EQ(race.world.timeScale(), 0);
    in.ReleaseKey(KeyCode::Escape);
    // The release needs a frame of its own before Escape can count as pressed again. Time scale is
    // 0 here, so the pause key has to be read even while game time stands still.
    race.world.StepFrame();
    in.PressKey(KeyCode::Escape);
    race.world.StepFrame();
    EXPECT_EQ(race.race->_raceState, RaceState::Racing);
    EXPECT_EQ(race.world.timeScale(), 1);

    in.PressKey(JoystickButton(7));  // "Start"; pressing it also switches to the gamepad
    race.world.StepFrames(2);
    EXPECT_EQ(player->manager->inputDevice, InputManager::InputDevice::XboxController);
    EXPECT_EQ(race.race->_raceState, RaceState::Paused);
}

TEST_F(PauseControls, ThePauseKeyDoesNothingWithoutARaceSession) {
    // The destroyed session is gone after the next frame, and the assertion confirms it before the
    // key is pressed.
    Destroy(race.race->gameObject());
    race.world.StepFrame();
    ASSERT_FALSE(RaceManager::instance);
    in.PressKey(KeyCode::Escape);
    race.world.StepFrames(2);
    EXPECT_EQ(race.world.timeScale(), 1);
}

}  // namespace

/*
 * Puts on-screen buttons through the same calls a touch would make and checks what reaches the
 * car, the race session and the camera. Pointer presses on a UIButton build up its inputValue over
 * frames, and the mobile controls pass it on to the car's controller; clicks on the Button beside
 * it act at once. The stored "MobileControlType" text picks the touch or the tilt panel, so tests
 * store it before Settle. The race world runs at 30 frames a second, which is where the expected
 * numbers come from.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "race/Car_Controller.h"
#include "race/InputManager.h"
#include "race/MobileControlManager.h"
#include "race/ChildCameraPosition.h"
#include "race/PlayerCamera.h"
#include "race/PlayerControl.h"
#include "race/RaceUI.h"
#include "race/UIButton.h"
#include "RaceFixture.h"

using namespace racetest;
using Action = UIButton::ButtonAction;

namespace {

// A race HUD with its touch and tilt panels, each with on-screen buttons, and a player
// car driven by the mobile controls.
class MobileControls : public ::testing::Test {
protected:
    void SetUp() override {
        Input::state().Reset();
        race.Build(RaceType::Circuit, 3);
        World& world = race.world;
        // The batch stays open until SetUp returns, so panels, button actions and the car are all
        // wired up inside it.
        World::AwakeBatch batch(world);
        world.Spawn<InputManager>("InputManager");
        world.Spawn<RaceUI>("RaceUI");
        SceneObject& root = world.CreateObject("MobileControls");
        mobile = &root.AddComponent<MobileControlManager>();
        SceneObject& touch = root.CreateChild("TouchPanel");
        SceneObject& tilt = root.CreateChild("TiltPanel");
        mobile->touchPanel = touch;
        mobile->tiltPanel = tilt;
        for (Action a : {Action::Accelerate, Action::Brake, Action::Handbrake, Action::SteerLeft, Action::SteerRight,
                         Action::Nitro, Action::Respawn, Action::Pause, Action::SwitchCamera})
            touchButtons[a] = &AddButton(touch, a);
        // The tilt panel has no steering, handbrake or nitro button. Ask the two maps only for
        // actions added here: operator[] inserts a null pointer for any other key.
        for (Action a : {Action::Accelerate, Action::Brake, Action::Respawn}) tiltButtons[a] = &AddButton(tilt, a);

        car = &world.CreateObject("PlayerCar");
        car->SetTag("Player");
        kit = &car->AddComponent<Car_Controller>();
        control = &car->AddComponent<PlayerControl>();
    }
    // The input state is reached through a static call and outlives the test's world, so it is
    // cleared on both sides of a test.
    void TearDown() override { Input::state().Reset(); }

    static UIButton& AddButton(SceneObject& panel, Action action) {
        SceneObject& o = panel.CreateChild("Button" + std::to_string(static_cast<int>(action)));
        o.AddComponent<Button>();
        auto& ui = o.AddComponent<UIButton>();
        ui.buttonAction = action;
        return ui;
    }
    static void Press(UIButton& b) {
        PointerEventData data;
        b.OnPointerDown(data);
    }
    static void Release(UIButton& b) {
        PointerEventData data;
        b.OnPointerUp(data);
    }
    // A click goes to the Button component and needs no frame, while Press and Release drive the
    // held state of the UIButton.
    static void Click(UIButton& b) { b.GetComponent<Button>()->Press(); }

    RaceFixture race;
    MobileControlManager* mobile = nullptr;
    std::map<Action, UIButton*> touchButtons, tiltButtons;
    SceneObject* car = nullptr;
    Car_Controller* kit = nullptr;
    PlayerControl* control = nullptr;
};

TEST_F(MobileControls, AButtonRampsUpWhilePressedAndBackWhenReleased) {
    race.Settle();
    UIButton& b = *touchButtons[Action::Accelerate];
    Press(b);
    // The value climbs by 1.5 a second: 6 frames are 0.2 s, giving 0.3. After 21 frames it would
    // be 1.05 and is held at 1. Ten frames after the release it has lost 0.5.
    race.world.StepFrames(6);  // 0.2 s
    EXPECT_NEAR(b.inputValue, 0.3f, 1e-4f);
    race.world.StepFrames(15);
    EXPECT_NEAR(b.inputValue, 1, 1e-4f) << "full after 0.67 s";
    Release(b);
    race.world.StepFrames(10);
    EXPECT_NEAR(b.inputValue, 0.5f, 1e-4f);
    race.world.StepFrames(20);
    EXPECT_FLOAT_EQ(b.inputValue, 0);
}

TEST_F(MobileControls, AMissingControlTypeIsStoredAsTouchAndTheTouchButtonsSteer) {
    race.Settle();
    EXPECT_EQ(Settings::GetString("MobileControlType"), "Touch");
    EXPECT_TRUE(mobile->touchPanel->activeSelf());
    EXPECT_FALSE(mobile->tiltPanel->activeSelf());
    EXPECT_EQ(control->mobileSteerType, PlayerControl::MobileSteerType::TouchSteer);

    Press(*touchButtons[Action::SteerRight]);
    race.world.StepFrames(6);
    Release(*touchButtons[Action::SteerRight]);
    // No frame has run since the release, so the car still holds the value of the sixth pressed
    // frame. Three frames then take off 0.15, and three more bring it to 0.
    EXPECT_NEAR(kit->steerInput, 0.3f, 1e-4f);
    race.world.StepFrames(3);
    EXPECT_NEAR(kit->steerInput, 0.15f, 1e-4f);
    race.world.StepFrames(3);
    EXPECT_NEAR(kit->steerInput, 0, 1e-4f);

    Press(*touchButtons[Action::Accelerate]);
    Press(*touchButtons[Action::Handbrake]);
    Press(*touchButtons[Action::Nitro]);
    race.world.StepFrames(30);
    EXPECT_FLOAT_EQ(kit->motorInput, 1);
    EXPECT_FLOAT_EQ(kit->handbrakeInput, 1);
    EXPECT_TRUE(kit->usingNitro);
    Press(*touchButtons[Action::Brake]);
    // One frame lifts the brake button to only about 0.05, yet that is enough to drop a full
    // throttle to 0.
    race.world.StepFrame();
    EXPECT_FLOAT_EQ(kit->motorInput, 0) << "any brake cancels the throttle";
    EXPECT_GT(kit->brakeInput, 0);
}

TEST_F(MobileControls, TiltSteersByTheSensorAndLeavesTheHiddenTouchButtonsUnbound) {
    Settings::SetString("MobileControlType", "Tilt");
    Input::state().SetAcceleration({0.3f, 0, -0.95f});
    race.Settle();
    race.world.StepFrame();
    EXPECT_FALSE(mobile->touchPanel->activeSelf());
    EXPECT_TRUE(mobile->tiltPanel->activeSelf());
    EXPECT_NEAR(kit->steerInput, 0.3f, 1e-5f);
    const auto& bound = InputManager::instance->mobileInput;
    // Both panels have an Accelerate button, so comparing pointers shows that the one on the
    // visible panel was bound.
    EXPECT_EQ(bound.accelerate.get(), tiltButtons[Action::Accelerate]);
    EXPECT_FALSE(bound.steerRight) << "the touch panel's buttons are hidden";
    EXPECT_FALSE(bound.handBrake);

    // The press is sent straight to the hidden button, so it is the missing binding that keeps it
    // from the car.
    Press(*touchButtons[Action::Nitro]);
    race.world.StepFrame();
    EXPECT_FALSE(kit->usingNitro);
}

TEST_F(MobileControls, AnUnknownControlTypeLeavesThePanelsAsTheSceneHasThem) {
    Settings::SetString("MobileControlType", "Joystick");
    race.Settle();
    EXPECT_TRUE(mobile->touchPanel->activeSelf());
    EXPECT_TRUE(mobile->tiltPanel->activeSelf());
    EXPECT_EQ(control->mobileSteerType, PlayerControl::MobileSteerType::TiltToSteer);
}

TEST_F(MobileControls, RespawnAndPauseButtonsActOncePerClickEvenWhenBoundAgain) {
    race.Settle();
    race.race->SwitchRaceState(RaceState::Racing);
    // If binding added a second handler, one click would lift the car from 1 to 5 instead of 3,
    // and one pause click would pause and resume in the same call.
    mobile->SetMobileUiButtons();  // bound a second time

    car->transform().SetPosition({0, 1, 0});
    Click(*touchButtons[Action::Respawn]);
    EXPECT_NEAR(car->transform().position().y, 3, 1e-4f);

    Click(*touchButtons[Action::Pause]);
    EXPECT_EQ(race.race->_raceState, RaceState::Paused);
    EXPECT_EQ(race.world.timeScale(), 0);
    Click(*touchButtons[Action::Pause]);
    EXPECT_EQ(race.race->_raceState, RaceState::Racing);
    EXPECT_EQ(race.world.timeScale(), 1);
}

TEST(MobileCameraButton, StepsThePlayerCameraThroughTheCarsViews) {
    Input::state().Reset();
    Log::SetQuiet(true);
    tolvan::testing::TestWorld world;
    UIButton* cameraButton = nullptr;
    PlayerCamera* camera = nullptr;
    {
        World::AwakeBatch batch(world);
        world.Spawn<InputManager>("InputManager");
        camera = &world.Spawn<PlayerCamera>("PlayerCamera");
        SceneObject& root = world.CreateObject("MobileControls");
        root.AddComponent<MobileControlManager>();
        SceneObject& b = root.CreateChild("Camera");
        b.AddComponent<Button>();
        cameraButton = &b.AddComponent<UIButton>();
        cameraButton->buttonAction = Action::SwitchCamera;
        SceneObject& car = world.CreateObject("Car");
        car.SetTag("Player");
        car.AddComponent<PlayerControl>();
        car.CreateChild("Bonnet").AddComponent<ChildCameraPosition>();
    }
    // The camera has gathered the car's views by the end of this frame. With one view the button
    // goes from chase, index -1, to view 0 and then back to -1.
    world.StepFrame();
    ASSERT_EQ(camera->fixedCamPosition.size(), 1u);
    cameraButton->GetComponent<Button>()->Press();
    EXPECT_EQ(camera->index, 0);
    EXPECT_EQ(camera->cameraMode, PlayerCamera::CameraMode::Fixed);
    cameraButton->GetComponent<Button>()->Press();
    EXPECT_EQ(camera->index, -1);
    EXPECT_EQ(camera->cameraMode, PlayerCamera::CameraMode::Chase);
}

}  // namespace

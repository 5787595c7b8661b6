/*
 * Tests photo mode: how it picks a car, what entering and leaving it change, and how its panel
 * moves the camera and turns the car. The fixture builds a camera, a hidden panel, five sliders
 * and the photo component, and leaves the car to the test. A test then calls Enable, uses the
 * component and checks the scene objects themselves. The car must be reachable before
 * Enable(true), because without one photo mode does not open.
 */
#include <gtest/gtest.h>

#include "online/FreeRoamManager.h"
#include "online/LazerRaceManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleCamera.h"
#include "race/RaceManager.h"
#include "support/TestWorld.h"
#include "world/PhotoModePlus.h"

namespace tolvan {
namespace {

using testing::TestWorld;

// The camera object carries both Camera and VehicleCamera, so moving the follow camera's transform
// moves the view, and disabling the follow component leaves the camera itself in place.
class PhotoMode : public ::testing::Test {
protected:
    TestWorld world;
    VehicleCamera* follow = nullptr;
    Camera* camera = nullptr;
    PhotoModePlus* photo = nullptr;
    SceneObject* panel = nullptr;

    void SetUp() override {
        SceneObject& cam = world.CreateObject("Main Camera");
        camera = &cam.AddComponent<Camera>();
        follow = &cam.AddComponent<VehicleCamera>();
        panel = &world.CreateObject("Photo Panel");
        panel->SetActive(false);
        photo = &world.CreateObject("Photo Mode").AddComponent<PhotoModePlus>();
        photo->Camera = *follow;
        photo->PlusUI = panel;
        Slider* sliders[5];
        // The sliders run from -180 to 180, which decides how a larger angle is shown: 200 degrees
        // has to appear as 200 - 360 = -160.
        for (Slider*& s : sliders) {
            s = &world.CreateObject("Slider").AddComponent<Slider>();
            s->SetRange(-180, 180);
        }
        photo->RotationX = *sliders[0];
        photo->RotationY = *sliders[1];
        photo->RotationZ = *sliders[2];
        photo->FOV = *sliders[3];
        photo->CarRotation = *sliders[4];
    }
    SceneObject& Car(const char* name, float yaw) {
        SceneObject& car = world.CreateObject(name);
        car.transform().SetRotation(Euler(0, yaw, 0));
        // The car starts out at 20 units a second, so a speed of 0 after entry shows that photo
        // mode stopped it.
        car.AddComponent<Rigidbody>().SetVelocity({0, 0, 20});
        return car;
    }
};

// The car comes from `Car`, else the free-roam, race and laser-race sessions in that order.
TEST_F(PhotoMode, FindsTheCarThroughWhicheverSessionTheSceneHolds) {
    World::AwakeBatch batch(world);
    SceneObject& roam = Car("Roam Car", 10);
    SceneObject& race = Car("Race Car", 20);
    SceneObject& laser = Car("Laser Car", 30);
    auto& roamManager = world.CreateObject("Roam").AddComponent<FreeRoamManager>();
    auto& raceManager = world.CreateObject("Race").AddComponent<Vrak::RaceManager>();
    auto& laserManager = world.CreateObject("Laser").AddComponent<LazerRaceManager>();
    roamManager.PlayerCar = roam;
    raceManager._PlayerCar = race;
    laserManager.PlayerCar = laser;
    struct Case {
        bool roam, race, laser;
        SceneObject* expected;
    };
    for (Case c : {Case{true, true, true, &roam}, Case{false, true, true, &race}, Case{false, false, true, &laser},
                   Case{false, false, false, nullptr}}) {
        // Clear the car of the round before: a car once chosen is kept and would win over the
        // sessions under test.
        photo->Car = nullptr;
        // Sessions drop out from the front, so each round exposes the next in line: without roam
        // the race car is expected, without race the laser car, and with none left no car.
        photo->_FreeRoamManager = c.roam ? &roamManager : nullptr;
        photo->_RaceManager = c.race ? &raceManager : nullptr;
        photo->_LazerRaceManager = c.laser ? &laserManager : nullptr;
        photo->Enable(true);
        EXPECT_EQ(photo->Car.get(), c.expected);
        EXPECT_EQ(photo->active(), c.expected != nullptr) << "no car: photo mode stays shut";
        EXPECT_EQ(follow->enabled(), c.expected == nullptr);
        photo->Enable(false);
    }
}

TEST_F(PhotoMode, EnteringStopsTheCarAndShowsTheCurrentValuesAndTheCarStaysChosen) {
    SceneObject& car = Car("Player", 130);
    photo->Car = car;
    follow->transform().SetRotation(Euler(15, 200, 0));
    camera->fieldOfView = 55;
    photo->Enable(true);
    EXPECT_FALSE(follow->enabled());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(Magnitude(car.GetComponent<Rigidbody>()->velocity()), 0);
    EXPECT_NEAR(photo->RotationX->value(), 15, 0.01f);
    EXPECT_NEAR(photo->RotationY->value(), -160, 0.01f) << "200 degrees, read from -180 to 180";
    EXPECT_NEAR(photo->FOV->value(), 55, 0.01f);
    EXPECT_NEAR(photo->CarRotation->value(), 130, 0.01f) << "the first move turns the car from where it stands";

    photo->Enable(false);
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(panel->activeSelf());
    // A session with a different car appears only after the first entry, so a search repeated on
    // the second entry would show up here as the wrong car.
    auto& other = world.CreateObject("Roam").AddComponent<FreeRoamManager>();
    other.PlayerCar = Car("Another", 0);
    photo->_FreeRoamManager = &other;
    photo->Enable(true);
    EXPECT_EQ(photo->Car.get(), &car) << "kept from the first entry";
}

TEST_F(PhotoMode, ThePanelMovesAndTurnsTheCameraAndTurnsTheCar) {
    SceneObject& car = Car("Player", 40);
    // Pitch 5 and roll 3 are there so that a turn which rebuilt the rotation from yaw alone would
    // fail the last check.
    car.transform().SetRotation(Euler(5, 40, 3));
    photo->Car = car;
    Transform& cam = follow->transform();
    cam.SetPositionAndRotation({1, 2, 3}, Euler(10, 90, 0));
    photo->Enable(true);
    photo->MoveForward(2);  // along its own forward: +x at yaw 90, a little down at pitch 10
    const Vec3 ahead{1 + 2 * std::cos(glm::radians(10.0f)), 2 - 2 * std::sin(glm::radians(10.0f)), 3};
    EXPECT_LT(Distance(cam.position(), ahead), 1e-3f);
    photo->MoveSidekward(1);
    photo->MoveUp(1);
    EXPECT_LT(Distance(cam.position(), ahead + cam.right() + cam.up()), 1e-3f);
    photo->RotateUp(20);
    photo->RotateSidekward(120);
    photo->RotateForward(30);
    EXPECT_LT(Distance(cam.eulerAngles(), {20, 120, 30}), 0.01f);
    // Angles are set, not added: 150 after 120 must give 150, not 270.
    photo->RotateSidekward(150);
    EXPECT_LT(Distance(cam.eulerAngles(), {20, 150, 30}), 0.01f) << "the other two angles stay";
    photo->SetFOV(35);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 35);
    photo->RotateCar(250);
    EXPECT_LT(Distance(car.transform().eulerAngles(), {5, 250, 3}), 0.01f);
}

}  // namespace
}  // namespace tolvan

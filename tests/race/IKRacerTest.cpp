/*
 * Checks how an IKRacer keeps a driver figure in its seat, follows the vehicle's steering with its
 * gaze, and places hands, feet and fingers. Cockpit builds a vehicle root with the figure as a
 * child, and each test assigns its targets or reference hands before the first frame. Stepping the
 * world updates seat, steer and look target. The goals and look weight are set by OnAnimatorIK,
 * which the tests call directly after a frame.
 */
#include <gtest/gtest.h>

#include "race/Car_Controller.h"
#include "race/IKRacer.h"
#include "support/TestWorld.h"

namespace Vrak {
namespace {

using tolvan::testing::TestWorld;
using Goal = IKRacer::AvatarIKGoal;

// A vehicle root with a driver figure inside it, built before anything wakes.
struct Cockpit {
    TestWorld world;
    SceneObject* vehicle = nullptr;
    SceneObject* figure = nullptr;
    IKRacer* ik = nullptr;

    // Vehicle is the component type placed on the root, above the figure, so the IKRacer has to
    // find its controller on a parent. Any component type will do: passing Animator gives a root
    // without a vehicle controller.
    template <typename Vehicle>
    Vehicle& Build() {
        // Nothing wakes until Build returns, so the look target and seat are already set when the
        // IKRacer reads its starting values, such as initialDriverLookX.
        World::AwakeBatch batch(world);
        vehicle = &world.CreateObject("Vehicle");
        Vehicle& controller = vehicle->AddComponent<Vehicle>();
        figure = &vehicle->CreateChild("Driver");
        figure->AddComponent<Animator>();
        ik = &figure->AddComponent<IKRacer>();
        SceneObject& look = vehicle->CreateChild("Look");
        look.transform().SetLocalPosition({0.2f, 1, 3});
        ik->driverLookTarget = look;
        ik->seatPosition = {-0.4f, 0.3f, 0};
        return controller;
    }
    // Sets a world position, unlike the look target's local one, because the goals are compared in
    // world space.
    SceneObject& Target(const char* name, Vec3 at) {
        SceneObject& o = vehicle->CreateChild(name);
        o.transform().SetPosition(at);
        return o;
    }
};

TEST(IKRacer, SitsOnItsSeatAndLooksWithTheSteering) {
    Cockpit c;
    auto& car = c.Build<Car_Controller>();
    c.world.StepFrame();
    EXPECT_EQ(c.ik->car_controller.get(), &car);
    EXPECT_FLOAT_EQ(c.ik->initialDriverLookX, 0.2f);
    car.steerInput = -1;
    // Moves the figure off its seat to show that the seat position is applied again while running,
    // not just at the start.
    c.figure->transform().SetLocalPosition({5, 5, 5});
    c.world.StepSeconds(3);
    EXPECT_EQ(c.figure->transform().localPosition(), Vec3(-0.4f, 0.3f, 0));
    EXPECT_EQ(c.ik->steer, -1);
    // The steer is added to the starting x: 0.2 + (-1) = -0.8. The target glides there, hence the
    // three seconds and the tolerance. Only x follows the steering.
    EXPECT_NEAR(c.ik->driverLookTarget->transform().localPosition().x, -0.8f, 0.01f);
    EXPECT_FLOAT_EQ(c.ik->driverLookTarget->transform().localPosition().z, 3);
}

TEST(IKRacer, ThePlatformCarsSteerWinsAndNoVehicleMeansNoSteer) {
    {
        Cockpit c;
        auto& car = c.Build<Car_Controller>();
        auto& platformCar = c.vehicle->AddComponent<VehicleController>();
        // Linked by hand, as this component is added after Build has finished. The two controllers
        // steer in opposite directions, so the sign shows which one was used.
        c.ik->rcc_controller = platformCar;
        car.steerInput = 1;
        platformCar.steerInput = -0.5f;
        c.world.StepFrame();
        EXPECT_EQ(c.ik->steer, -0.5f);
    }
    {
        Cockpit c;
        c.Build<Animator>();
        c.world.StepSeconds(1);
        EXPECT_EQ(c.ik->steer, 0);
        // With no steering the look target stays at its starting x of 0.2.
        EXPECT_NEAR(c.ik->driverLookTarget->transform().localPosition().x, 0.2f, 1e-5f);
    }
}

TEST(IKRacer, PinsHandsAndFeetOnlyInPairs) {
    struct Case {
        bool leftHand, rightHand, leftFoot, rightFoot;
        bool handsPinned, feetPinned;
    };
    // The first four flags say which targets exist, the last two which pairs should be pinned. In
    // the second case the lone left hand is left free while both feet are still pinned.
    for (Case k : {Case{true, true, true, true, true, true}, Case{true, false, true, true, false, true},
                   Case{false, true, false, false, false, false}, Case{true, true, false, true, true, false}}) {
        Cockpit c;
        c.Build<Car_Controller>();
        if (k.leftHand) c.ik->leftHandTarget = c.Target("LH", {-0.3f, 1, 0.5f});
        if (k.rightHand) c.ik->rightHandTarget = c.Target("RH", {0.3f, 1, 0.5f});
        if (k.leftFoot) c.ik->leftFootTarget = c.Target("LF", {-0.2f, 0.2f, 1});
        if (k.rightFoot) c.ik->rightFootTarget = c.Target("RF", {0.2f, 0.2f, 1});
        c.world.StepFrame();
        c.ik->OnAnimatorIK(0);
        // Looking does not depend on the pairs, so its weight is 1 in every case.
        EXPECT_EQ(c.ik->lookAtWeight, 1);
        EXPECT_EQ(c.ik->lookAtPosition, c.ik->driverLookTarget->transform().position());
        EXPECT_EQ(c.ik->Goal(Goal::LeftHand).positionWeight, k.handsPinned ? 1 : 0);
        EXPECT_EQ(c.ik->Goal(Goal::RightHand).rotationWeight, k.handsPinned ? 1 : 0);
        EXPECT_EQ(c.ik->Goal(Goal::LeftFoot).positionWeight, k.feetPinned ? 1 : 0);
        EXPECT_EQ(c.ik->Goal(Goal::RightFoot).rotationWeight, k.feetPinned ? 1 : 0);
        if (k.handsPinned) {
            EXPECT_EQ(c.ik->Goal(Goal::RightHand).position, Vec3(0.3f, 1, 0.5f));
        }
    }
}

TEST(IKRacer, DisabledIKReleasesEveryGoal) {
    Cockpit c;
    c.Build<Car_Controller>();
    c.ik->leftHandTarget = c.Target("LH", {-0.3f, 1, 0.5f});
    c.ik->rightHandTarget = c.Target("RH", {0.3f, 1, 0.5f});
    c.ik->leftFootTarget = c.Target("LF", {-0.2f, 0.2f, 1});
    c.ik->rightFootTarget = c.Target("RF", {0.2f, 0.2f, 1});
    c.world.StepFrame();
    // The first pass pins all four goals, so the second has weights to release. The targets stay
    // assigned, which leaves enableIK as the only cause.
    c.ik->OnAnimatorIK(0);
    c.ik->enableIK = false;
    c.ik->OnAnimatorIK(0);
    EXPECT_EQ(c.ik->lookAtWeight, 0);
    for (const auto& goal : c.ik->ikGoals) {
        EXPECT_EQ(goal.positionWeight, 0);
        EXPECT_EQ(goal.rotationWeight, 0);
    }
}

TEST(IKRacer, FingersCopyTheReferenceHandUpToTheShorterList) {
    Cockpit c;
    c.Build<Car_Controller>();
    // The figure's left hand with three finger bones; the reference hand has two.
    SceneObject& hand = c.figure->CreateChild(IKRacer::kLeftHandBone);
    // Fingers are paired by their place in a depth-first walk, not by name: Index1 with R1, Index2
    // with R2. Thumb comes third, has no partner and keeps its rotation.
    SceneObject& f1 = hand.CreateChild("Index1");
    SceneObject& f2 = f1.CreateChild("Index2");
    SceneObject& f3 = hand.CreateChild("Thumb");
    SceneObject& ref = c.vehicle->CreateChild("LeftRef");
    // The reference hand is turned by 90 degrees to show that only its descendants are copied, not
    // the hand itself.
    ref.transform().SetLocalRotation(Euler(0, 90, 0));
    SceneObject& r1 = ref.CreateChild("R1");
    r1.transform().SetLocalRotation(Euler(10, 0, 0));
    SceneObject& r2 = r1.CreateChild("R2");
    r2.transform().SetLocalRotation(Euler(20, 0, 0));
    // The right side has a hand and a reference but no fingers, so both of its lists are empty and
    // there is nothing to copy.
    c.figure->CreateChild(IKRacer::kRightHandBone);
    c.ik->leftHandRef = ref;
    c.ik->rightHandRef = c.vehicle->CreateChild("RightRef");
    c.world.StepFrame();
    EXPECT_LT(Angle(hand.transform().localRotation(), Identity()), 0.01f);  // the hand keeps its own
    EXPECT_LT(Angle(f1.transform().localRotation(), Euler(10, 0, 0)), 0.01f);
    EXPECT_LT(Angle(f2.transform().localRotation(), Euler(20, 0, 0)), 0.01f);
    EXPECT_LT(Angle(f3.transform().localRotation(), Identity()), 0.01f);
}

}  // namespace
}  // namespace Vrak

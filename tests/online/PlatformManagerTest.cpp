// An energy platform seen through its trigger, as the physics reports a car on it: the car
// of several colliders, the car that leaves and comes back, the car that is not a car.
#include <gtest/gtest.h>

#include "online/PlatformManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

class Platform : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        pad = &world.CreateObject("Platform").AddComponent<PlatformManager>();
        SceneObject& car = world.CreateObject("Car");
        controller = &car.AddComponent<VehicleController>();
        body = &car.AddComponent<BoxCollider>();
        bumper = &car.CreateChild("Bumper").AddComponent<BoxCollider>();
        prop = &world.CreateObject("Cone").AddComponent<BoxCollider>();
    }
    void TearDown() override { Log::SetQuiet(false); }
    // One physics step with the car on the pad through the given colliders, sliding or not.
    void Step(bool drifting, std::initializer_list<Collider*> inside) {
        world.StepFrame();  // one fixed step of 0.02 s
        controller->drifting = drifting;
        for (Collider* c : inside) pad->OnTriggerStay(*c);
    }
    tolvan::testing::TestWorld world{0.02f};
    PlatformManager* pad = nullptr;
    VehicleController* controller = nullptr;
    Collider *body = nullptr, *bumper = nullptr, *prop = nullptr;
};

TEST_F(Platform, ACarOfTwoCollidersChargesTwentyASecondOnce) {
    pad->OnTriggerEnter(*body);
    pad->OnTriggerEnter(*bumper);
    for (int k = 0; k < 50; ++k) Step(true, {body, bumper});
    EXPECT_EQ(pad->Energy, 20) << "one charge per step, whichever collider reports it";
}

TEST_F(Platform, LeavingAtFortyAndComingBackGoesOnOnlyWhileStillDrifting) {
    struct Case {
        const char* what;
        bool driftingAway;  // while off the pad
        int expected;       // after one more second (50 steps) back on it
    };
    // Straight on the first step back throws the 40 away; the 49 drifting steps after give 19.6.
    const Case cases[] = {{"still drifting off the pad", true, 60}, {"straightened up off the pad", false, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pad->Energy = 0;
        pad->OnTriggerEnter(*body);
        for (int k = 0; k < 100; ++k) Step(true, {body});
        ASSERT_EQ(pad->Energy, 40);
        pad->OnTriggerExit(*body);
        // Off the pad nothing reports a stay: the energy waits as it is.
        for (int k = 0; k < 50; ++k) Step(c.driftingAway, {});
        EXPECT_EQ(pad->Energy, 40);
        pad->OnTriggerEnter(*body);
        Step(c.driftingAway, {body});
        for (int k = 1; k < 50; ++k) Step(true, {body});
        EXPECT_EQ(pad->Energy, c.expected);
        pad->OnTriggerExit(*body);
    }
}

TEST_F(Platform, SomethingThatIsNoCarChargesNothing) {
    pad->OnTriggerEnter(*prop);
    for (int k = 0; k < 50; ++k) Step(true, {prop});
    EXPECT_EQ(pad->Energy, 0);
    EXPECT_FALSE(pad->controller);
}

}  // namespace

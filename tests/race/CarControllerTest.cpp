/*
 * Checks Car_Controller in two settings: a floating box without wheels, where its own forces can
 * be measured alone, and a kit car with four wheels on a flat track. Tests change settings before
 * the first frame, feed inputs, step the world and read back torques, gears, speeds, lights and
 * damage. Some collision and damage cases call the handlers directly; the driving cases at the end
 * let the simulation run for seconds and compare ranges. A frame is 0.02 s, so 50 frames make a
 * second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/physics/Collision.h"
#include "race/KitCarFixture.h"
#include "world/RandomWeather.h"

namespace kittest {
namespace {

// A car with no wheels floating without gravity: only the controller's own forces move it.
struct FloatingCar {
    // Declared first because the constructor creates the car inside it; the pointers below refer
    // to objects in this world.
    tolvan::testing::TestWorld world{KitTrack::kStep};
    SceneObject* root = nullptr;
    Car_Controller* car = nullptr;
    Rigidbody* body = nullptr;

    explicit FloatingCar(float mass = 250, Car_Controller::SpeedUnit unit = Car_Controller::SpeedUnit::MPH) {
        Log::SetQuiet(true);
        // Stays open to the end of the constructor, so the unit, downforce and control flag are
        // set before the batch closes.
        World::AwakeBatch batch(world);
        root = &world.CreateObject("Floating");
        body = &root->AddComponent<Rigidbody>();
        body->SetMass(mass);
        body->SetUseGravity(false);
        root->AddComponent<BoxCollider>();
        car = &root->AddComponent<Car_Controller>();
        car->_speedUnit = unit;
        // Nothing holds this body up, so a downforce would push it away and spoil the force
        // measurements.
        car->downforce = 0;
        car->controllable = true;
    }
};

TEST(CarControllerSetUp, GearTableEndsSixtyAboveTopSpeed) {
    KitTrack track;
    KitCar kit = track.Spawn();
    track.world.StepFrame();
    // For a top speed of 150 the last entry is 150 + 60 = 210, while the lower gears rise in steps
    // of 25. The nitrous ceiling checked below is 150 + 20 = 170.
    EXPECT_EQ(kit.car->gearSpeeds, (std::vector<float>{0, 25, 50, 75, 100, 210}));
    EXPECT_EQ(kit.car->currentGear, 1);
    EXPECT_EQ(kit.car->topspeedCache, 150);
    EXPECT_EQ(kit.car->nitroTopSpeed, 170);
    EXPECT_EQ(kit.car->speedLimit, 150);
}

TEST(CarControllerSetUp, TooFewGearsFallBackToSix) {
    // Created before the track and car, so it is already listening when the controller complains
    // during set-up.
    LogCapture log;
    KitTrack track;
    KitCar kit = track.Spawn({0, 0.1f, 0}, [](Car_Controller& c) { c.numberOfGears = 1; });
    track.Seconds(0.5f);
    EXPECT_EQ(kit.car->gearSpeeds.size(), 6u);
    EXPECT_TRUE(log.Contains("gears are too few"));
}

TEST(CarControllerSetUp, ConfiguresEveryWheelKeepingItsTargetPosition) {
    KitTrack track;
    KitCar kit = track.Spawn();
    // Changed between spawning and the first frame, because set-up happens in that frame. It must
    // overwrite mass, spring and damper yet keep this 0.3.
    for (WheelCollider* w : kit.wheels) w->suspensionSpring.targetPosition = 0.3f;
    track.world.StepFrame();
    ASSERT_EQ(kit.car->wheelsComponent.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The controller's list must be in the same order as the kit's wheels, since the checks
        // pair them by index.
        EXPECT_EQ(kit.car->wheelsComponent[i].get(), kit.wheels[i]->GetComponent<Wheels>());
        EXPECT_EQ(kit.wheels[i]->mass, 50);
        EXPECT_EQ(kit.wheels[i]->suspensionSpring.spring, 25000);
        EXPECT_EQ(kit.wheels[i]->suspensionSpring.damper, 2000);
        EXPECT_FLOAT_EQ(kit.wheels[i]->suspensionSpring.targetPosition, 0.3f);
        EXPECT_EQ(kit.wheels[i]->wheelDampingRate, 1);
    }
}

TEST(CarControllerSetUp, HeadLightsStayOnAtNightAndInRain) {
    struct Case {
        std::optional<int> weather;
        bool headLights;
    };
    for (Case c : {Case{std::nullopt, false}, Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        KitTrack track;
        // The weather object and its State are in place before the car is spawned, so the car
        // finds them at set-up. Without a weather object the headlights must stay off.
        if (c.weather) track.world.Spawn<RandomWeather>("Weather").State = *c.weather;
        KitCar kit = track.Spawn();
        track.world.StepFrame();
        SCOPED_TRACE(c.weather ? *c.weather : -1);
        EXPECT_EQ(kit.car->HeadLightGroup->activeSelf(), c.headLights);
        // The unlit lamp model is shown exactly when the lit group is hidden.
        EXPECT_EQ(kit.car->HeadLightOff->activeSelf(), !c.headLights);
        EXPECT_FALSE(kit.car->brakelightGroup->activeSelf());
        EXPECT_FALSE(kit.car->ReverseLightGroup->activeSelf());
    }
}

// The whole-number speed rounds halves to the even neighbour.
TEST(CarControllerSpeed, HalvesRoundToEven) {
    // The pair separates the rounding rules: rounding halves up would give 63 and 64, halves down
    // 62 and 63, and halves to even 62 and 64.
    for (float expected : {62.5f, 63.5f}) {
        FloatingCar f;
        // Without control the controller adds no force that could shift the carefully chosen
        // velocity, but it still measures speed.
        f.car->controllable = false;
        // The velocity whose miles per hour come out at exactly the half.
        float v = expected / 2.237f * 0.9999f;
        // Climbs one float at a time from just below the goal. Near 28 m/s a step is about
        // 0.0000019, so roughly 1,500 steps are needed and 4000 is ample; the assertion after it
        // catches a miss.
        for (int i = 0; i < 4000 && v * 2.237f != expected; ++i) v = std::nextafter(v, 100.0f);
        ASSERT_EQ(v * 2.237f, expected);
        f.body->SetVelocity({0, 0, v});
        f.world.StepFrame();
        EXPECT_EQ(f.car->currentSpeed, expected == 62.5f ? 62 : 64);
    }
}

TEST(CarControllerBrake, HandbrakeFromATenthReplacesTheServiceBrake) {
    struct Case {
        Car_Controller::Propulsion drive;
        float handbrake;
        float front, rear;  // brake torques
    };
    using P = Car_Controller::Propulsion;
    // Rear-wheel drive brakes only the rear wheels with the service brake, all-wheel drive both
    // axles. At 0.09 the rear already has 6000 * 0.09 = 540; from 0.1 on the front gets nothing
    // even with all-wheel drive.
    for (Case c : {Case{P::RWD, 0, 0, 2000}, Case{P::AWD, 0, 2000, 2000}, Case{P::RWD, 0.09f, 0, 540},
                   Case{P::RWD, 0.1f, 0, 600}, Case{P::AWD, 0.5f, 0, 3000}}) {
        KitTrack track;
        KitCar kit = track.Spawn({0, 0.1f, 0}, [&](Car_Controller& car) { car._propulsion = c.drive; });
        track.Seconds(1);
        // The car must be rolling forward: at a standstill the same brake input would select
        // reverse. The frame after it lets the controller measure the speed before the inputs
        // change.
        kit.body->SetVelocity(kit.root->transform().forward() * 20.0f);
        track.world.StepFrame();
        kit.Inputs(0.5f, 1, 0, c.handbrake);
        track.world.StepFrame();
        SCOPED_TRACE(c.handbrake);
        EXPECT_FALSE(kit.car->reversing);
        EXPECT_FLOAT_EQ(kit.wheels[0]->brakeTorque, c.front);
        // The rear value in the table is used just for rows without handbrake; the others are
        // computed as 6000 times the input.
        EXPECT_FLOAT_EQ(kit.wheels[3]->brakeTorque, c.handbrake > 0 ? 6000 * c.handbrake : c.rear);
        // The service brake takes the drive off the braked wheels only.
        const bool serviceBrake = c.handbrake < 0.1f;
        // Half throttle gives 400 of the full 800, and it stays on the rear wheels once the
        // handbrake has replaced the service brake.
        EXPECT_EQ(kit.wheels[3]->motorTorque, serviceBrake ? 0 : 400);
        EXPECT_TRUE(kit.car->brakelightGroup->activeSelf());
    }
}

TEST(CarControllerBrake, ServiceBrakeForceStopsOnlyBelowATenthOfHandbrake) {
    auto speedLost = [](float handbrake) {
        FloatingCar f(1000);
        f.world.StepFrame();
        f.body->SetVelocity({0, 0, 20});
        // One frame at 20 m/s before the brake is applied, so the starting speed is taken from a
        // car already known to be moving.
        f.world.StepFrame();
        f.car->brakeInput = 1;
        f.car->handbrakeInput = handbrake;
        const float before = f.body->velocity().z;
        f.world.StepFrames(10);
        return before - f.body->velocity().z;
    };
    // 15000 N on 1000 kg for 0.2 s.
    EXPECT_NEAR(speedLost(0), 3.0f, 0.1f);
    // With no wheels, the handbrake has nothing to grip. The body's own drag takes about 20 * 0.01
    // * 0.2 = 0.04 m/s, which fits the tolerance; coasting drag would add 250 / 1000 * 0.2 = 0.05
    // and break it, so it must be off while braking.
    EXPECT_NEAR(speedLost(0.1f), 0, 0.05f);
}

TEST(CarControllerBrake, BrakeFromStandstillReversesUpToTheReverseCeiling) {
    KitTrack track;
    KitCar kit = track.Spawn({0, 0.1f, 0}, [](Car_Controller& c) { c.maxReverseSpeed = 10; });
    track.Seconds(1);
    // Zero throttle and full brake from rest: the brake input now works as reverse throttle, with
    // negative motor torque and no brake torque.
    kit.Inputs(0, 1);
    track.Seconds(0.1f);
    EXPECT_TRUE(kit.car->reversing);
    EXPECT_EQ(kit.car->speedLimit, 10);
    EXPECT_FLOAT_EQ(kit.wheels[2]->motorTorque, -800);
    EXPECT_EQ(kit.wheels[2]->brakeTorque, 0);
    EXPECT_TRUE(kit.car->ReverseLightGroup->activeSelf());
    track.Seconds(6);
    // The ceiling of 10 mph is about 4.5 m/s. forwardSpeed is negative in reverse, whereas
    // currentSpeed stays positive and can be compared with the ceiling directly.
    EXPECT_LT(kit.forwardSpeed(), -3);
    EXPECT_LE(kit.car->currentSpeed, 11);
    EXPECT_LT(kit.position().z, -5);

    // Throttle ends reverse within a tenth of a second and gives the forward speed limit back.
    kit.Inputs(1, 0);
    track.Seconds(0.1f);
    EXPECT_FALSE(kit.car->reversing);
    EXPECT_FALSE(kit.car->ReverseLightGroup->activeSelf());
    EXPECT_EQ(kit.car->speedLimit, 150);
}

TEST(CarControllerCoasting, ConstantDragAboveOneMetrePerSecondOnly) {
    struct Case {
        float speed;     // m/s, negative rolling backward
        float expected;  // after one second
    };
    // 250 N on 250 kg is 1 m/s^2; the body's own drag takes 1% a second.
    for (Case c : {Case{10, 10 * 0.99f - 1}, Case{-5, -5 * 0.99f + 1}, Case{0.9f, 0.9f * 0.99f}}) {
        FloatingCar f;
        f.world.StepFrame();
        f.body->SetVelocity({0, 0, c.speed});
        f.world.StepFrames(50);
        EXPECT_NEAR(f.body->velocity().z, c.expected, 0.05f) << c.speed;
    }
}

TEST(CarControllerDamage, ImpactsAboveFiveMetresPerSecondDamageTheOpponent) {
    struct Case {
        const char* otherTag;
        float speed;
        float damage;
    };
    // The player's hit at 10 m/s costs 8.5 and an untagged one 0.13. Exactly 5 still counts, at
    // 0.013 * 5 = 0.065, while 4.9 costs nothing. Life starts at 200.
    for (Case c : {Case{"Player", 10, 8.5f}, Case{"Untagged", 10, 0.13f}, Case{"Player", 4.9f, 0},
                   Case{"Untagged", 5, 0.065f}}) {
        KitTrack track;
        KitCar kit = track.Spawn();
        SceneObject& other = track.world.CreateObject("Other");
        other.SetTag(c.otherTag);
        track.world.StepFrame();
        Collision hit;
        hit.gameObject = other;
        hit.relativeVelocity = {0, 0, -c.speed};
        // The handler is called by hand, so the result depends on the tag and relative speed given
        // here and not on a simulated contact.
        kit.car->OnCollisionEnter(hit);
        EXPECT_NEAR(kit.root->GetComponent<AIcarDamage>()->Life, 200 - c.damage, 1e-4f) << c.otherTag << c.speed;
    }
}

TEST(CarControllerDamage, PlayerTagIsReadOnTheOtherCarsBody) {
    KitTrack track;
    KitCar kit = track.Spawn();
    KitCar player = track.Spawn({10, 0.1f, 0});
    player.root->SetTag("Player");
    // The part that is hit carries no "Player" tag; that is on the root with the rigid body. A
    // loss of 8.5 instead of 0.13 shows that the tag was read through hit.rigidbody.
    SceneObject& bumper = player.root->CreateChild("Bumper");
    track.world.StepFrame();
    Collision hit;
    hit.gameObject = bumper;
    hit.rigidbody = player.body;
    hit.relativeVelocity = {10, 0, 0};
    kit.car->OnCollisionEnter(hit);
    EXPECT_NEAR(kit.root->GetComponent<AIcarDamage>()->Life, 191.5f, 1e-4f);
}

TEST(CarControllerDamage, WreckedCarBrakesAndStopsObeying) {
    KitTrack track;
    KitCar kit = track.Spawn();
    track.world.StepFrame();
    auto* damage = kit.root->GetComponent<AIcarDamage>();
    // Brings life from 200 to exactly 0, which does not yet wreck the car; the next half point
    // takes it below zero and does.
    damage->Damage(200);
    EXPECT_TRUE(kit.car->controllable);
    damage->Damage(0.5f);
    EXPECT_FALSE(kit.car->controllable);
    EXPECT_EQ(kit.car->brakeInput, 1);
}

TEST(CarControllerDrive, UncontrollableCarAppliesNothingButStillMeasures) {
    KitTrack track;
    KitCar kit = track.Spawn({0, 0.1f, 0}, [](Car_Controller& c) { c.controllable = false; });
    track.Seconds(1);
    kit.Inputs(1, 0, 1);
    kit.body->SetVelocity(kit.root->transform().forward() * 10.0f);
    track.Seconds(0.1f);
    for (WheelCollider* w : kit.wheels) {
        EXPECT_EQ(w->motorTorque, 0);
        EXPECT_EQ(w->steerAngle, 0);
    }
    // 10 m/s is about 22 mph, so 15 leaves room for slowing.
    EXPECT_GT(kit.car->currentSpeed, 15);
    Vec3 pose;
    Quat rotation;
    kit.wheels[0]->GetWorldPose(pose, rotation);
    // The visible wheel has to follow its collider even while the car ignores its driver.
    EXPECT_LT(Distance(kit.car->FL_Wheel->transform().position(), pose), 0.5f);
}

// Behaviour on the flat track, measured in the world.
class KitCarDriving : public ::testing::Test {
protected:
    // The track must be declared before the car, because the car's initialiser spawns it from the
    // track and members are built in this order.
    KitTrack track;
    KitCar kit = track.Spawn({0, 0.1f, 0}, [](Car_Controller& c) {
        c.topSpeed = 60;
        c.enableNitro = true;
    });
    // A second for the car to settle on its suspension before the test body starts.
    void SetUp() override { track.Seconds(1); }
};

TEST_F(KitCarDriving, RestsWithoutCreeping) {
    const Vec3 start = kit.position();
    track.Seconds(3);
    EXPECT_LT(Distance(kit.position(), start), 0.01f);
    EXPECT_EQ(kit.car->currentSpeed, 0);
}

TEST_F(KitCarDriving, AcceleratesAndShiftsUpOnlyPastEachGearSpeed) {
    kit.Inputs(1, 0);
    int gear = kit.car->currentGear;
    for (int i = 0; i < 300; ++i) {
        track.world.StepFrame();
        const int now = kit.car->currentGear;
        // A gear may hold or rise from frame to frame, but not fall, while the throttle is held.
        ASSERT_GE(now, gear);
        if (now > gear) {
            // The threshold belongs to the gear being left: in a table such as 0, 25, 50, leaving
            // gear 1 needs 25.
            EXPECT_GE(kit.car->currentSpeed, kit.car->gearSpeeds[gear]);
        }
        gear = now;
    }
    EXPECT_GE(gear, 3);
    EXPECT_GT(kit.position().z, 40);
    EXPECT_LT(std::fabs(kit.position().x), 1);
}

TEST_F(KitCarDriving, RollingBackwardNeverShiftsUp) {
    kit.body->SetVelocity(kit.root->transform().forward() * -14.0f);  // about 31 mph
    track.Seconds(0.3f);
    // currentSpeed has no sign, so speed alone would justify a shift; the negative wheel rpm is
    // what tells the car is rolling backward.
    EXPECT_GE(kit.car->currentSpeed, 25);
    EXPECT_LT(kit.wheels[0]->rpm(), 0);
    EXPECT_EQ(kit.car->currentGear, 1);
}

TEST_F(KitCarDriving, ReachesAndHoldsTopSpeed) {
    kit.Inputs(1, 0);
    // Twenty seconds to reach the ceiling, then five more seconds in which speed must stay between
    // 58 and 61.
    track.Seconds(20);
    float highest = 0;
    for (int i = 0; i < 250; ++i) {
        track.world.StepFrame();
        highest = std::max(highest, kit.car->currentSpeed);
        EXPECT_GE(kit.car->currentSpeed, 58);
    }
    EXPECT_LE(highest, 61);
}

TEST_F(KitCarDriving, BrakesToAStop) {
    kit.Inputs(1, 0);
    track.Seconds(6);
    ASSERT_GT(kit.car->currentSpeed, 40);
    kit.Inputs(0, 1);
    float stopped = -1;
    // Ends at the first frame that is nearly still, since holding the brake longer would send the
    // car into reverse. If it never stops, the time stays -1 and the check below fails.
    for (int i = 0; i < 300 && stopped < 0; ++i) {
        track.world.StepFrame();
        if (kit.forwardSpeed() <= 0.05f) stopped = static_cast<float>(i) * KitTrack::kStep;
    }
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, 3);  // from above 40 mph
}

TEST_F(KitCarDriving, SteersRightWithPositiveInputAndLessAtSpeed) {
    kit.Inputs(0, 0, 1);
    track.world.StepFrame();
    // Full lock at a standstill is 30 degrees on the front wheels; the rear ones do not steer.
    EXPECT_FLOAT_EQ(kit.wheels[0]->steerAngle, 30);
    EXPECT_FLOAT_EQ(kit.wheels[1]->steerAngle, 30);
    EXPECT_EQ(kit.wheels[2]->steerAngle, 0);

    kit.Inputs(1, 0, 0.5f);
    track.Seconds(4);
    EXPECT_GT(kit.position().x, 3);
    // Lock shrinks from 30 towards 15 as speed nears 120: at 60 mph it is 22.5, and half input
    // makes that 11.25.
    const float expected = Lerp(30, 15, kit.car->currentSpeed / 120) * 0.5f;
    EXPECT_NEAR(kit.wheels[0]->steerAngle, expected, 0.5f);
    EXPECT_GT(kit.root->transform().eulerAngles().y, 20);
}

TEST_F(KitCarDriving, NitrousBurnsFourSecondsAboveTheCeilingThenRefills) {
    kit.Inputs(1, 0);
    track.Seconds(20);
    ASSERT_GE(kit.car->currentSpeed, 58);
    kit.car->usingNitro = true;
    track.Seconds(2);
    // Two seconds use half the tank, so a full one lasts four. Meanwhile the ceiling is 60 + 20 =
    // 80.
    EXPECT_NEAR(kit.car->nitroCapacity, 0.5f, 0.01f);
    EXPECT_EQ(kit.car->topSpeed, 80);
    EXPECT_GT(kit.car->currentSpeed, 62);
    track.Seconds(2.1f);
    EXPECT_EQ(kit.car->nitroCapacity, 0);
    // Empty, the ceiling is back and the limiter pulls the car down to it at once.
    track.Seconds(0.1f);
    EXPECT_EQ(kit.car->topSpeed, 60);
    EXPECT_LE(kit.car->currentSpeed, 61);
    // Refilling starts once the request is dropped and is slower than burning: five seconds give
    // back half a tank.
    kit.car->usingNitro = false;
    track.Seconds(5);
    EXPECT_NEAR(kit.car->nitroCapacity, 0.5f, 0.02f);
}

TEST_F(KitCarDriving, NitrousNeedsTheSwitchAndThrottle) {
    // The request stays on throughout. First the throttle is missing, then the enable switch, and
    // neither case may use up the tank.
    kit.car->usingNitro = true;
    kit.Inputs(0, 0);
    track.Seconds(1);
    EXPECT_EQ(kit.car->nitroCapacity, 1);
    kit.car->enableNitro = false;
    kit.Inputs(1, 0);
    track.Seconds(1);
    EXPECT_EQ(kit.car->nitroCapacity, 1);
}

// A driver that retunes the top speed after the car's set-up (a difficulty preset).
TEST_F(KitCarDriving, RetunedTopSpeedSurvivesANitrousBurn) {
    kit.car->topSpeed = 96;
    // One frame is enough for the new top speed to reach the cache, the nitrous ceiling of 96 + 20
    // and the last gear of 96 + 60.
    track.world.StepFrame();
    EXPECT_EQ(kit.car->topspeedCache, 96);
    EXPECT_EQ(kit.car->nitroTopSpeed, 116);
    EXPECT_EQ(kit.car->gearSpeeds.back(), 156);
    kit.Inputs(1, 0);
    kit.car->usingNitro = true;
    track.Seconds(1);
    // The burn writes 116 into topSpeed itself. That must not be mistaken for another retune, or
    // the cache would take it over and the speed could not return to 96 afterwards.
    EXPECT_EQ(kit.car->topSpeed, 116);
    kit.car->usingNitro = false;
    track.Seconds(0.1f);
    EXPECT_EQ(kit.car->topSpeed, 96);
}

TEST_F(KitCarDriving, CollidingWithAWallDamagesLightly) {
    SceneObject& wall = track.world.CreateObject("Wall");
    wall.transform().SetPosition({0, 1, 30});
    wall.AddComponent<BoxCollider>().SetSize({20, 2, 1});
    kit.Inputs(1, 0);
    track.Seconds(5);
    const float life = kit.root->GetComponent<AIcarDamage>()->Life;
    // The untagged wall costs 0.013 per m/s, so a 20 m/s hit takes 0.26. Losing less than one
    // point leaves room for a few bounces but not for one hit at the player's rate.
    EXPECT_LT(life, 200);
    EXPECT_GT(life, 199);
    EXPECT_LT(kit.position().z, 30);
}

}  // namespace
}  // namespace kittest

/*
 * Checks how a computer driver works its car: difficulty presets, wanted speed, brake zones,
 * recovery when stuck and nitrous. Make comes first in a test; it builds a race without a path and
 * gives the driver a marker as its target. StartRace follows where the inputs matter. The test
 * then sets car or marker values by hand, steps the world and reads what the driver wrote.
 */
#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "race/Brakezone.h"
#include "race/Car_Controller.h"

namespace racetest {
namespace {

struct Opponent : RaceFixture {
    Car_Controller* car = nullptr;
    OpponentControl* driver = nullptr;
    Statistics* stats = nullptr;
    SceneObject* marker = nullptr;

    // An opponent as the race set-up makes it: spawned, then given the race's difficulty by
    // the session, then again by its own first frame.
    void Make(AiDifficulty difficulty, Quat rotation = Identity()) {
        Build(RaceType::Circuit, 3);
        race->aiDifficulty = difficulty;
        {
            World::AwakeBatch batch(world);
            SceneObject& o = world.CreateObject("Opponent");
            o.transform().SetRotation(rotation);
            car = &o.AddComponent<Car_Controller>();
            stats = &o.AddComponent<Statistics>();
            driver = &o.AddComponent<OpponentControl>();
        }
        Settle();
        marker = &world.CreateObject("Marker");
        marker->transform().SetPosition({0, 0, 30});
        // Set by hand because the race has no path to follow. The marker is not turned, so a car
        // made with the default rotation starts at an angle of zero to it.
        stats->target = marker;
    }
};

// Make has applied the preset already, so a factor multiplied onto the current value would show as
// a figure too large. Against Easy, Medium is 1.25 times the speed and torque (187.5 / 150, 1000 /
// 800) and Hard 1.6 and 3 times.
TEST(OpponentControl, DifficultyAppliedTwiceDoesNotCompound) {
    struct Case { AiDifficulty d; float topSpeed, torque; Car_Controller::Propulsion drive; float brakeTorque; };
    for (Case c : {Case{AiDifficulty::Easy, 150, 800, Car_Controller::Propulsion::RWD, 25000},
                   Case{AiDifficulty::Medium, 187.5f, 1000, Car_Controller::Propulsion::RWD, 100000},
                   Case{AiDifficulty::Hard, 240, 2400, Car_Controller::Propulsion::AWD, 300000}}) {
        Opponent o;
        o.Make(c.d);
        o.driver->SetDifficulty(c.d);  // and once more for good measure
        EXPECT_FLOAT_EQ(o.car->topSpeed, c.topSpeed) << static_cast<int>(c.d);
        EXPECT_FLOAT_EQ(o.car->engineTorque, c.torque) << static_cast<int>(c.d);
        EXPECT_EQ(o.car->_propulsion, c.drive);
        EXPECT_EQ(o.car->brakeTorque, c.brakeTorque);
        EXPECT_EQ(o.driver->difficulty, c.d);
    }
}

TEST(OpponentControl, PresetsSetTheDriversTuning) {
    Opponent o;
    o.Make(AiDifficulty::Easy);
    o.driver->SetDifficulty(AiDifficulty::Easy);
    EXPECT_FLOAT_EQ(o.driver->accelerationSensitivity, 0.6f);
    EXPECT_FLOAT_EQ(o.driver->brakeSensitivity, 0.7f);
    EXPECT_GE(o.driver->accelerationWander, 0.25f);
    EXPECT_LE(o.driver->accelerationWander, 0.3f);
    EXPECT_LE(o.driver->nitroProbability, 0.25f);
    EXPECT_EQ(o.driver->cautionAngle, 45);
    o.driver->SetDifficulty(AiDifficulty::Hard);
    EXPECT_EQ(o.driver->accelerationWander, 0);
    EXPECT_EQ(o.driver->nitroProbability, 1);
    EXPECT_EQ(o.driver->cautionAngle, 30);
    EXPECT_FLOAT_EQ(o.driver->cautionSpeed, 0.25f);
    // 7 names no preset, so the tuning must stay as Hard left it, with 30 degrees.
    o.driver->SetDifficulty(static_cast<AiDifficulty>(7));
    EXPECT_EQ(o.driver->cautionAngle, 30) << "an unknown value only stores itself";
}

TEST(OpponentControl, WantedSpeedDropsWithTheAngleToTheTrack) {
    Opponent o;
    o.Make(AiDifficulty::Hard);
    o.world.StepFrame();
    EXPECT_FLOAT_EQ(o.driver->requiredSpeed, o.car->topSpeed);
    // A yaw of 30 degrees reaches Hard's caution angle, so the wanted speed falls to the caution
    // share of 0.25: 240 becomes 60.
    o.marker->transform().SetRotation(Euler(0, 30, 0));
    o.world.StepFrame();
    EXPECT_NEAR(o.driver->requiredSpeed, o.car->topSpeed * 0.25f, 1e-3);
}

TEST(OpponentControl, NoInputBeforeTheStartAndFullBrakeInABrakeZone) {
    Opponent o;
    o.Make(AiDifficulty::Medium);
    SceneObject& zone = o.world.CreateObject("Zone");
    zone.AddComponent<Brakezone>().targetSpeed = 50;
    // 120 against the zone's 50 calls for braking, yet before the start no input may reach the
    // car.
    o.car->currentSpeed = 120;
    o.driver->InsideTrigger(zone);
    o.world.StepFrame();
    EXPECT_EQ(o.car->brakeInput, 0) << "still on the grid";
    o.StartRace();
    o.world.StepFrame();
    EXPECT_EQ(o.driver->topSpeed, 50);
    EXPECT_FLOAT_EQ(o.car->brakeInput, 1 - o.driver->accelerationWander);
    EXPECT_EQ(o.car->motorInput, 0);
    o.driver->LeftTrigger(zone);
    o.world.StepFrame();
    EXPECT_EQ(o.driver->topSpeed, o.car->topSpeed);
}

TEST(OpponentControl, AStuckCarBacksUpFromTheThirdSecondAndIsLiftedAtTheSixth) {
    Opponent o;
    o.Make(AiDifficulty::Medium, Euler(20, 45, 15));
    o.StartRace();
    // Nothing moves the car, so its stuck time runs from the start: 2.9 s is too early, 3.2 s is
    // past the third second.
    o.world.StepSeconds(2.9);
    EXPECT_FALSE(o.driver->reverse);
    o.world.StepSeconds(0.3);
    EXPECT_TRUE(o.driver->reverse);
    // Backing up is asked for as full brake with no throttle.
    EXPECT_EQ(o.car->motorInput, 0);
    EXPECT_EQ(o.car->brakeInput, 1);
    EXPECT_EQ(o.car->transform().position().y, 0);
    // At 6.2 s the car has been raised by 2 and set level: pitch 20 and roll 15 are gone, the
    // heading of 45 stays. The timer restarts at the lift, so little is on it.
    o.world.StepSeconds(3.0);
    EXPECT_NEAR(o.car->transform().position().y, 2, 1e-4);
    Vec3 angles = o.car->transform().eulerAngles();
    EXPECT_NEAR(angles.x, 0, 1e-3);
    EXPECT_NEAR(angles.z, 0, 1e-3);
    EXPECT_NEAR(angles.y, 45, 1e-3);
    EXPECT_LT(o.driver->stuckTimer, 0.5f);
    EXPECT_FALSE(o.driver->reverse);
}

TEST(OpponentControl, OnlyASpeedOfFiveOrLessCountsAsStuck) {
    struct Case { float speed; bool stuck; };
    // 5 itself still counts as stuck, 5.01 does not.
    for (Case c : {Case{5, true}, Case{5.01f, false}, Case{0, true}}) {
        Opponent o;
        o.Make(AiDifficulty::Medium);
        o.StartRace();
        o.car->currentSpeed = c.speed;
        o.world.StepSeconds(1);
        EXPECT_EQ(o.driver->stuckTimer > 0.5f, c.stuck) << c.speed;
    }
    Opponent waiting;
    waiting.Make(AiDifficulty::Medium);
    waiting.world.StepSeconds(4);
    EXPECT_EQ(waiting.driver->stuckTimer, 0) << "no stuck check before the start";
}

TEST(OpponentControl, ANitrousZoneFiresOneBurstThatIsNotExtended) {
    Opponent o;
    // Hard has a nitro probability of 1, so the burst does not hang on a draw.
    o.Make(AiDifficulty::Hard);
    SceneObject& zone = o.world.CreateObject("Nitro");
    zone.SetTag("NitroTrigger");
    o.driver->EnteredTrigger(zone);
    EXPECT_TRUE(o.car->usingNitro);
    o.world.StepSeconds(3);
    // A second entry at 3 s must not restart the burst: the check comes at 5.1 s, when a restarted
    // one would have run for just 2.1 s.
    o.driver->EnteredTrigger(zone);
    o.driver->SetEnabled(false);  // the burst still ends when the driver is switched off
    o.world.StepSeconds(2.1);
    EXPECT_FALSE(o.car->usingNitro);
}

}  // namespace
}  // namespace racetest

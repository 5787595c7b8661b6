/*
 * Runs complete cars through the physics simulation and checks how they drive: control, gears,
 * limiter, steering, drift, nitrous and building from definitions. A typical test lays the ground,
 * creates a car, lets it settle, sets the input fields and steps simulated time. Inputs stay as
 * they are set until changed, so later phases of a test build on earlier ones. Callbacks passed to
 * Steps sample the car on each physics step of 0.02 s, which catches states that a reading at the
 * end would miss. The bounds are tolerances around simulated behaviour, so tuning a car may move
 * results across them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/physics/WheelCollider.h"
#include "VehicleTestSupport.h"

namespace tolvan::vehicletest {
namespace {

using Driving = VehicleFixture;

TEST_F(Driving, InputsAreIgnoredWhileControlIsOff) {
    Ground();
    VehicleController& car = Car();
    Settle(car);
    // Taken after settling, so the car's drop onto its wheels does not count as movement.
    const Vec3 start = car.transform().position();
    car.canControl = false;
    car.gasInput = 1;
    car.steerInput = 1;
    car.boostInput = 1;
    Steps(3.0);
    EXPECT_LT(Distance(car.transform().position(), start), 0.05f);
    EXPECT_LT(car.speed, 0.5f);
    EXPECT_FLOAT_EQ(car.FrontLeftWheel->collider()->steerAngle, 0);
    EXPECT_LT(car.engineRPM, car.minEngineRPM + 100) << "the engine idles";

    // The inputs were ignored but not erased, so giving control back is enough to make the car
    // drive and steer.
    car.canControl = true;  // the same inputs drive once control is back
    Steps(3.0);
    EXPECT_GT(car.speed, 10);
    EXPECT_GT(car.FrontLeftWheel->collider()->steerAngle, 1);
}

TEST_F(Driving, BrakeStillStopsACarWithoutControl) {
    Ground();
    VehicleController& car = Car();
    Settle(car);
    car.gasInput = 1;
    Steps(6.0);
    // Checked with an assert because the stop below proves nothing unless the car is really
    // moving.
    ASSERT_GT(car.speed, 40);
    car.canControl = false;  // how the race hands a knocked-out car over: no control, full brake
    // gasInput is still 1, so the test also shows that the throttle is dropped without control
    // while the brake is obeyed.
    car.brakeInput = 1;
    Steps(5.0);
    EXPECT_LT(car.speed, 1);
}

TEST_F(Driving, NeutralRevsTheEngineWithoutMovingTheCar) {
    Ground();
    VehicleController& car = Car();
    Settle(car);
    const Vec3 start = car.transform().position();
    car.NGear = true;
    car.gasInput = 1;
    Steps(3.0);
    EXPECT_GT(car.engineRPM, 0.9f * car.maxEngineRPM);
    EXPECT_LT(Distance(car.transform().position(), start), 0.05f);
    // Neutral must cut the torque at the wheels. A car held still only by its brakes would pass
    // the distance check but not this one.
    for (VehicleWheel* w : car.wheels()) EXPECT_FLOAT_EQ(w->collider()->motorTorque, 0);

    car.NGear = false;  // the start signal
    Steps(3.0);
    EXPECT_GT(Distance(car.transform().position(), start), 5);
}

TEST_F(Driving, TheRevLimiterHoldsTheRevsAndCutsTheFuel) {
    Ground();
    VehicleController& car = Car();
    car.useRevLimiter = true;
    Settle(car);
    // In neutral the engine has no car to push, so it reaches the limit quickly and stays there.
    car.NGear = true;
    car.gasInput = 1;
    float highest = 0;
    int cuts = 0;
    bool wasCut = false;
    Steps(5.0, [&] {
        highest = std::max(highest, car.engineRPM);
        // Counts the moments when the cut begins, not the steps it lasts: a cut held for ten steps
        // adds one.
        if (car.cutGas && !wasCut) ++cuts;
        wasCut = car.cutGas;
    });
    // The limiter works slightly above the nominal maximum. With a maximum of 7000, for example,
    // the peak has to lie between 7280 and 7420.
    EXPECT_LE(highest, 1.06f * car.maxEngineRPM);
    EXPECT_GE(highest, 1.04f * car.maxEngineRPM);
    EXPECT_GT(cuts, 3) << "the limiter cuts in again and again";
}

struct TopSpeedCase {
    const char* car;
};

class TopSpeed : public VehicleFixture, public ::testing::WithParamInterface<TopSpeedCase> {};

TEST_P(TopSpeed, FullThrottleReachesAndHoldsTheTopSpeed) {
    Ground();
    VehicleController& car = Car(GetParam().car);
    Settle(car);
    car.gasInput = 1;
    float fastest = 0, highestRpm = 0;
    // Peaks are kept over the whole run, so an overshoot that settles again still fails the upper
    // bounds.
    Steps(70.0, [&] {
        fastest = std::max(fastest, car.speed);
        highestRpm = std::max(highestRpm, car.engineRPM);
    });
    EXPECT_LE(fastest, car.maxspeed * 1.02f);
    EXPECT_GE(fastest, car.maxspeed * 0.9f);
    EXPECT_LE(highestRpm, car.maxEngineRPM * 1.06f);
    // Gears count from 0, so the highest one is totalGears - 1.
    EXPECT_EQ(car.currentGear, car.totalGears - 1) << "top speed in top gear";
    EXPECT_LT(std::fabs(car.transform().position().x), 3.0f) << "no steer input: straight on";
}

INSTANTIATE_TEST_SUITE_P(Cars, TopSpeed, ::testing::Values(TopSpeedCase{"DefaultCar"}, TopSpeedCase{"Rondine"}, TopSpeedCase{"Toro"}),
                         [](const auto& info) { return std::string(info.param.car); });

TEST_F(Driving, GearsShiftUpOneAtATimeWithTheClutchOpenForTheDelay) {
    Ground();
    VehicleController& car = Car();
    car.gearShiftingDelay = 0.3f;
    Settle(car);
    car.gasInput = 1;
    // Starts with the gear the car is in and gains an entry only on a change, so neighbouring
    // entries are always one shift apart.
    std::vector<int> gears{car.currentGear};
    std::vector<int> shiftSteps;
    int open = 0;
    bool torqueWhileShifting = false;
    Steps(20.0, [&] {
        if (car.changingGear) {
            // Counts the steps of the shift in progress. The first step after it stores the count
            // and resets it, so a shift cut off by the end of the run is not measured.
            ++open;
            for (VehicleWheel* w : car.wheels())
                if (w->collider()->motorTorque != 0) torqueWhileShifting = true;
        } else if (open > 0) {
            shiftSteps.push_back(open);
            open = 0;
        }
        if (car.currentGear != gears.back()) gears.push_back(car.currentGear);
    });
    ASSERT_GE(gears.size(), 4u) << "the car runs through its gears";
    for (size_t i = 1; i < gears.size(); ++i) EXPECT_EQ(gears[i], gears[i - 1] + 1) << "no skipped or hunting gears";
    // 0.3 s is 15 steps of 0.02 s, and the tolerance accepts one step more or less.
    for (int steps : shiftSteps) EXPECT_NEAR(steps * 0.02f, 0.3f, 0.021f);
    EXPECT_FALSE(torqueWhileShifting);
}

TEST_F(Driving, BrakingStopsAndHoldingTheBrakeThenReverses) {
    Ground();
    VehicleController& car = Car();
    Settle(car);
    car.gasInput = 1;
    Steps(5.0);
    car.gasInput = 0;
    car.brakeInput = 1;
    // -1 stands for not stopped yet. It is replaced once, so stopAt keeps the first standstill
    // even though the car speeds up again in reverse.
    float stopAt = -1;
    double t = 0;
    Steps(8.0, [&] {
        t += 0.02;
        if (stopAt < 0 && car.speed < 1) stopAt = static_cast<float>(t);
    });
    EXPECT_GT(stopAt, 0);
    EXPECT_LT(stopAt, 5);
    EXPECT_EQ(car.direction, -1) << "a held brake at standstill selects reverse";
    // The dot product with the car's forward direction keeps the sign, so the check tells
    // reversing from rolling on.
    EXPECT_LT(Dot(car.body()->velocity(), car.transform().forward()), -1) << "and drives backwards";
    EXPECT_LE(car.speed, car.maxReverseSpeed * 1.1f);
}

TEST_F(Driving, SteeringTurnsTheCarAndNarrowsWithSpeed) {
    Ground();
    VehicleController& car = Car();
    Settle(car);
    car.gasInput = 0.5f;
    car.steerInput = 1;
    // Read before the car moves, as the widest limit to compare the one at speed with.
    const float standstill = car.steerLimit();
    Steps(4.0);
    EXPECT_GT(car.transform().eulerAngles().y, 20) << "a positive steer turns right";
    car.gasInput = 1;
    car.steerInput = 0;
    Steps(8.0);
    EXPECT_LT(car.steerLimit(), standstill);
    // However fast the car goes, the limit does not fall below the model's high-speed angle.
    EXPECT_GE(car.steerLimit(), car.highspeedsteerAngle);
}

TEST_F(Driving, FullThrottleFromRestPullsAwayWithoutSpinningTheTyresForSeconds) {
    Ground();
    VehicleController& car = Car();
    Settle(car);
    car.gasInput = 1;
    double to38 = -1;
    float worstSpinLate = 0;
    // The time is kept inside the lambda itself, which is why it is marked mutable.
    Steps(6.0, [&, t = 0.0]() mutable {
        t += 0.02;
        if (to38 < 0 && car.speed >= 38) to38 = t;
        WheelHit hit;
        // Slip is negative when the tyre turns faster than the road passes, so it is negated to
        // find the worst spin. The first 1.2 s are left out because some spin is accepted at the
        // start, and a wheel in the air gives no reading.
        if (t > 1.2 && car.RearLeftWheel->collider()->GetGroundHit(hit)) worstSpinLate = std::max(worstSpinLate, -hit.forwardSlip);
    });
    ASSERT_GT(to38, 0);
    EXPECT_LT(to38, 3.0) << "0 to 38 km/h; with the tyres spinning at half grip it took 4.2 s";
    EXPECT_LT(worstSpinLate, 1.0f) << "traction control brings the driven wheels back to grip";
}

TEST_F(Driving, SetSteeringAngleKeepsTheModelsHighSpeedShare) {
    Ground();
    VehicleController& car = Car();
    // The ratio is what has to survive. A model with 40 and 10 has a share of 0.25, so raising the
    // first to 50 must bring the second to 12.5.
    const float share = car.highspeedsteerAngle / car.steerAngle;
    car.steerAngle += 10;  // the stance loader adds, then sets
    car.SetSteeringAngle(car.steerAngle);
    EXPECT_NEAR(car.highspeedsteerAngle / car.steerAngle, share, 1e-5f);
}

// Stands in for the drift effect. The call count tells being told false apart from not being told
// at all, which the flag alone cannot do.
struct DriftProbe : Component, DriftReceiver {
    bool drifting = false;
    int calls = 0;
    void SetDrifting(bool value) override {
        drifting = value;
        ++calls;
    }
};

TEST_F(Driving, AHandbrakeTurnDriftsAndAStraightLineDoesNot) {
    Ground();
    VehicleController& car = Car();
    auto& probe = car.gameObject().AddComponent<DriftProbe>();
    car.DriftPoint = Ref<Component>(&probe);
    Settle(car);
    car.gasInput = 1;
    bool driftedStraight = false;
    // Once true the flag stays true, so even a single step of drift on the straight fails the
    // test.
    Steps(5.0, [&] { driftedStraight = driftedStraight || probe.drifting || car.drifting; });
    EXPECT_FALSE(driftedStraight);
    EXPECT_GT(probe.calls, 0) << "told every physics step";

    // The throttle is still fully open from the first half, so the handbrake turn begins at speed.
    car.steerInput = 1;
    car.handbrakeInput = 1;
    bool drifted = false;
    Steps(2.0, [&] { drifted = drifted || probe.drifting; });
    EXPECT_TRUE(drifted);
    EXPECT_GT(car.RearSidewaysSlip(), 0.0f);
}

TEST_F(Driving, NitrousBurnsOnlyWithBoostFullThrottleAndReserve) {
    Ground();
    VehicleController& car = Car();
    car.useNOS = true;
    int burns = 0;
    car.hooks.onNitrous = [&](VehicleController&) { ++burns; };
    Settle(car);
    car.gasInput = 0.7f;
    car.boostInput = 1;
    Steps(1.0);
    EXPECT_EQ(burns, 0) << "throttle below 0.8";
    car.gasInput = 1;
    Steps(1.0);
    // One second is 50 physics steps, and the hook fires once in each of them.
    EXPECT_EQ(burns, 50);
    EXPECT_NEAR(car.NoS, 100 - car.NoSConsumption, 1.0f);
    Steps(10.0);
    // The last burn may start just above the limit, so the reserve can end up to one step's
    // consumption below it, and the car must then stop burning.
    EXPECT_LE(car.NoS, 5.0f + car.NoSConsumption * 0.02f) << "burns down to the reserve limit";
    const int atEmpty = burns;
    Steps(0.2);
    EXPECT_EQ(burns, atEmpty);
}

struct DriveCase {
    const char* car;
    VehicleController::DriveType drive;
};

class EveryCar : public VehicleFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryCar, BuildsWithNamedPartsAndDrivesOff) {
    Ground();
    VehicleController& car = Car(GetParam());
    SceneObject& root = car.gameObject();
    // These paths are looked up by name under the car's root, so every definition has to produce
    // the same part names.
    for (const char* part : {"Body/Chassis", "Body/FrontBumper_0", "Body/FrontBumper_1", "Body/RearBumper_0", "Body/SideSkirt_0",
                             "Body/Hood_0", "Body/Roof_0", "Body/Spoiler_0", "Body/Spoiler_1", "Body/Spoiler_2", "Body/Exhaust_0",
                             "Wheels/FrontLeftWheelModel/Rim_0", "Wheels/FrontLeftWheelModel/Rim_1"})
        EXPECT_NE(root.transform().Find(part), nullptr) << GetParam() << " lacks " << part;
    EXPECT_TRUE(root.transform().Find("Body/FrontBumper_0")->gameObject().activeSelf());
    EXPECT_FALSE(root.transform().Find("Body/FrontBumper_1")->gameObject().activeSelf()) << "kit parts wait for the garage";
    Settle(car);
    car.gasInput = 1;
    // Torque drops to zero during gear shifts, so each axle is remembered as driven once it has
    // shown any torque.
    bool frontDriven = false, rearDriven = false;
    Steps(5.0, [&] {
        frontDriven = frontDriven || car.FrontLeftWheel->collider()->motorTorque != 0;
        rearDriven = rearDriven || car.RearLeftWheel->collider()->motorTorque != 0;
    });
    EXPECT_GT(car.transform().position().z, 20) << GetParam();
    EXPECT_LT(std::fabs(car.transform().position().x), 1.5f) << GetParam();
    // Together the two checks cover each layout: a car that is neither RWD nor FWD has to show
    // torque at both axles.
    EXPECT_EQ(frontDriven, car.driveType != VehicleController::DriveType::RWD) << GetParam();
    EXPECT_EQ(rearDriven, car.driveType != VehicleController::DriveType::FWD) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(PlayerVehicles, EveryCar,
                         ::testing::Values("DefaultCar", "Rondine", "Toro", "Vento", "Lampo", "Furgone", "Drifta", "Saetta"));

TEST_F(Driving, ABrokenDefinitionIsRefusedWithALogLine) {
    // Has to exist before the build call, since the message is written during it.
    LogCapture log;
    auto& root = world.CreateObject("Broken");
    EXPECT_FALSE(BuildVehicle(root, nlohmann::json{{"name", "Broken"}}));
    EXPECT_TRUE(log.Contains("Broken"));
    // A refused build must not leave a half-made car behind: the root stays without a controller.
    EXPECT_EQ(root.GetComponent<VehicleController>(), nullptr);
}

}  // namespace
}  // namespace tolvan::vehicletest

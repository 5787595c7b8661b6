/*
 * Checks how a stance reaches a real car's wheel colliders, camber, steering and centre of mass.
 * Both tests measure an unmodified car in a second world first and compare the stanced car with
 * it. One stance comes from stored Settings keys, the other through SetTuningMP on a networked
 * car, which waits for an accepted call before it applies anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/CarKeys.h"
#include "garage/DetailsLoader.h"
#include "garage/GarageCar.h"
#include "garage/VrakDetailsTuning.h"
#include "menus/MenuFixture.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Format.h"
#include "world/MobileSetBehaviuorVC.h"

namespace garagetest {
namespace {

struct Corners {
    Vec3 fl, fr, rl, rr;
};
Corners Colliders(const VehicleController& c) {
    auto at = [](const Ref<VehicleWheel>& w) { return w->collider()->transform().localPosition(); };
    return {at(c.FrontLeftWheel), at(c.FrontRightWheel), at(c.RearLeftWheel), at(c.RearRightWheel)};
}

class StanceLoader : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    nlohmann::json definition = CarDefinition("DefaultCar");

    void Store(const char* suffix, float v) { Settings::SetFloat(std::string("DefaultCar") + suffix, v); }
    // The same car once without any stance, for the stock positions.
    struct Stock {
        Corners wheels;
        float steer, comY;
    };
    // Call this before Store: Settings is static, so a car spawned later would pick up the stance
    // keys as well. Only plain numbers are returned, because the car goes away with its world.
    Stock StockCar() {
        tolvan::testing::TestWorld other;
        SceneObject& car = SpawnCar(other, definition);
        other.StepFrame();
        const auto& c = *car.GetComponent<VehicleController>();
        return {Colliders(c), c.steerAngle, c.centerOfMass.y};
    }
};

TEST_F(StanceLoader, StoredStanceMovesTheCollidersAndTheSteering) {
    const Stock stock = StockCar();
    Store("_FrontOffset", 0.1f);
    Store("_BackOffset", -0.04f);
    Store("_FrontHeight", 0.05f);
    Store("_FrontCamber", 5);
    Store("_BackCamber", -3);
    Store("_SteerAngle", 10);
    SceneObject& car = SpawnCar(world, definition);
    world.StepFrame();
    const auto& c = *car.GetComponent<VehicleController>();
    const Corners now = Colliders(c);
    // Stored offsets are multiplied by 5: 0.1 moves each front wheel out by 0.5, and -0.04 moves
    // each rear wheel in by 0.2.
    EXPECT_NEAR(now.fl.x, stock.wheels.fl.x - 0.5f, 1e-5f) << "front track widens to the left";
    EXPECT_NEAR(now.fr.x, stock.wheels.fr.x + 0.5f, 1e-5f);
    EXPECT_NEAR(now.rl.x, stock.wheels.rl.x + 0.2f, 1e-5f) << "a negative offset narrows the track";
    EXPECT_NEAR(now.rr.x, stock.wheels.rr.x - 0.2f, 1e-5f);
    for (auto [was, is] : {std::pair{stock.wheels.fl, now.fl}, {stock.wheels.fr, now.fr}, {stock.wheels.rl, now.rl},
                           {stock.wheels.rr, now.rr}}) {
        // The front height acts on all four wheels and on the centre of mass, lowering them by
        // twice its value: 0.05 gives 0.1.
        EXPECT_NEAR(is.y, was.y - 0.1f, 1e-5f);
        EXPECT_FLOAT_EQ(is.z, was.z);
    }
    EXPECT_NEAR(c.centerOfMass.y, stock.comY - 0.1f, 1e-5f);
    // Camber changes sign on its way to the wheels, with the same value left and right.
    EXPECT_FLOAT_EQ(c.FrontLeftWheel->camber, -5);
    EXPECT_FLOAT_EQ(c.FrontRightWheel->camber, -5);
    EXPECT_FLOAT_EQ(c.RearLeftWheel->camber, 3);
    EXPECT_FLOAT_EQ(c.steerAngle, stock.steer + 10);
}

TEST_F(StanceLoader, ReceivedStanceIsCheckedAndAppliesOnce) {
    const Stock stock = StockCar();
    Settings::SetInt("Multiplayer", 1);
    SceneObject* carObject;
    {
        World::AwakeBatch batch(world);
        carObject = &world.CreateObject("Car");
        BuildVehicle(*carObject, definition);
        carObject->AddComponent<NetworkView>();
        Vrak::AddCarSetup(*carObject, definition);
    }
    Store("_FrontCamber", 8);  // this client's own keys never reach a car it receives
    world.StepFrame();
    auto& loader = *carObject->GetComponent<DetailsLoader>();
    const auto& c = *carObject->GetComponent<VehicleController>();
    ASSERT_FALSE(loader.applied()) << "online the car waits for its owner's stance";

    LogCapture log;
    MessageInfo stranger;
    // Any actor number other than the owner's will do here.
    stranger.senderActor = carObject->GetComponent<NetworkView>()->ownerActor() + 7;
    loader.SetTuningMP(5, 5, 0, 0, 0, 0, stranger);
    EXPECT_TRUE(log.Contains("is not theirs"));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A default MessageInfo passes the sender check, so these calls get as far as the number
    // check. One bad value refuses the whole call.
    loader.SetTuningMP(nan, 0, 0, 0, 0, 0, MessageInfo{});
    loader.SetTuningMP(0, 0, 0, 0, inf, 0, MessageInfo{});
    EXPECT_FALSE(loader.applied());
    EXPECT_TRUE(log.Contains("front camber is not a number"));
    EXPECT_TRUE(log.Contains("front offset is not a number"));

    // Far past the editor's ranges: each value ends at the nearest end of its range.
    loader.SetTuningMP(4, 1e6f, -0.1f, -1e9f, 0.25f, 1000, MessageInfo{});
    // The second call differs in rear camber, rear offset and steering, so the limits expected
    // below can only come from the first. Applying it again would move the front wheel by 0.5 in
    // all.
    loader.SetTuningMP(4, 0, -0.1f, 0, 0.25f, 5, MessageInfo{});
    ASSERT_TRUE(loader.applied());
    const Corners now = Colliders(c);
    EXPECT_FLOAT_EQ(c.FrontLeftWheel->camber, -4);
    EXPECT_FLOAT_EQ(c.RearLeftWheel->camber, -Vrak::CarKeys::kCamberRange.max);
    // Received offsets are already scaled: 0.25 moves the wheel by 0.25, without the factor used
    // for stored ones.
    EXPECT_NEAR(now.fl.x, stock.wheels.fl.x - 0.25f, 1e-5f) << "applied once, not twice";
    EXPECT_NEAR(now.rr.x, stock.wheels.rr.x + Vrak::CarKeys::kOffsetRange.min * DetailsLoader::kOffsetScale, 1e-5f);
    EXPECT_NEAR(now.fl.y, stock.wheels.fl.y + 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(c.steerAngle, stock.steer + Vrak::CarKeys::kSteerAngleRange.max);
    EXPECT_TRUE(log.Contains("steering angle 1000"));
    // Settings outlives the test, so the flag is put back to offline.
    Settings::SetInt("Multiplayer", 0);
}

}  // namespace
}  // namespace garagetest

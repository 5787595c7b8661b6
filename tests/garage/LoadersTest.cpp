/*
 * Stores tuning and performance settings, spawns the default car in a test world and checks what
 * the garage's components made of them: visible parts, controller figures, wheel dampers and
 * damage life. The settings must be written before the spawn, because the components take them up
 * while the car wakes or on its first frame. Many expected values are worked out from the same
 * JSON definition the car is built from, so a change to that data carries through to them. The
 * last test covers setups received over the network, where the car waits for a message before its
 * levels apply.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/CarKeys.h"
#include "garage/GarageCar.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/CarDamage.h"

namespace garagetest {
namespace {

using Vrak::CarKeys::BodyPart;
using Vrak::CarKeys::Upgrade;

class Loaders : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    nlohmann::json definition = CarDefinition("DefaultCar");
    // VehicleSettings is one shared instance, so the preset is fixed before each test. The tyre
    // rows further down depend on it, since their expected figures grow from this preset's
    // starting values.
    void SetUp() override { VehicleSettings::Instance().behaviorType = VehicleSettings::BehaviorType::SemiArcade; }

    // Runs one frame after the build, so that work the components leave to their first frame is
    // done before a test reads them. A test that must act between waking and that frame calls
    // SpawnCar itself.
    SceneObject& Spawn() {
        SceneObject& car = SpawnCar(world, definition);
        world.StepFrame();
        return car;
    }
    // The level is an index into the table, so level 2 reads the third entry. On an index past the
    // end, the non-const operator[] of nlohmann::json adds nulls, and get<float> then throws
    // instead of giving 0.
    float Garage(const char* table, int level) { return definition["garage"][table][level].get<float>(); }
};

TEST_F(Loaders, AnUntouchedCarShowsStockPartsAndKeepsItsModel) {
    SceneObject& car = Spawn();
    auto& loader = *car.GetComponent<TuningLoader>();
    EXPECT_EQ(loader.CarNumber, 0);
    EXPECT_EQ(loader.CarName, "DefaultCar");
    for (BodyPart part : {BodyPart::FrontBumper, BodyPart::RearBumper, BodyPart::SideSkirt, BodyPart::Hood, BodyPart::Roof,
                          BodyPart::Spoiler, BodyPart::Wheels, BodyPart::Exhaust}) {
        const auto& list = loader.Parts(part);
        // ASSERT rather than EXPECT, because the next line indexes list[0]. A list with the stock
        // part alone would also let the loop below pass without checking anything.
        ASSERT_GE(list.size(), 2u);
        EXPECT_TRUE(list[0]->activeSelf());
        for (size_t i = 1; i < list.size(); ++i) EXPECT_FALSE(list[i]->activeSelf());
    }
    const auto& c = *car.GetComponent<VehicleController>();
    EXPECT_FLOAT_EQ(c.maxspeed, definition["engine"]["topSpeed"].get<float>());
    EXPECT_EQ(c.decelerationFlameMode, 0);
    EXPECT_GE(c.steerHelperAngularVelStrength, 0.3f) << "stock tyres still clamp the angular aid offline";
}

TEST_F(Loaders, StoredPartsShowOnEveryCornerAndOnlyTheFittedOne) {
    // Stored part numbers are indexes into the part list, so 2 means Spoiler_2, the third one.
    // Spoiler_0, which an untouched car shows, has to go off in exchange.
    Settings::SetInt("0SpoilerSelected", 2);
    Settings::SetInt("0WheelSelected", 1);
    Settings::SetInt("0FrontBumperSelected", 1);
    SceneObject& car = Spawn();
    EXPECT_TRUE(Active(car, "Body/Spoiler_2"));
    EXPECT_FALSE(Active(car, "Body/Spoiler_0"));
    EXPECT_TRUE(Active(car, "Body/FrontBumper_1"));
    // One stored wheel number drives a rim list at each of the four corners, so a corner that
    // missed the change shows up here by name.
    for (const char* corner : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"}) {
        EXPECT_TRUE(Active(car, std::string("Wheels/") + corner + "WheelModel/Rim_1")) << corner;
        EXPECT_FALSE(Active(car, std::string("Wheels/") + corner + "WheelModel/Rim_0")) << corner;
    }
    EXPECT_FLOAT_EQ(car.GetComponent<VehicleController>()->downForce, definition["handling"]["downforce"].get<float>() + 5)
        << "a fitted spoiler adds downforce";
}

TEST_F(Loaders, EachFittedLevelChangesWhatItShould) {
    const float topSpeed = definition["engine"]["topSpeed"], torque = definition["engine"]["torque"];
    const float brake = definition["engine"]["brakeTorque"], shift = definition["engine"]["shiftDelay"];
    const int gears = definition["engine"]["gears"];
    // The check functions capture the locals above by reference and reach Garage() through this,
    // so the table must not outlive the test body.
    struct Case {
        const char* name;
        Upgrade part;
        int level;
        std::function<void(const VehicleController&, const CarDamage&)> check;
    };
    const Case cases[] = {
        {"engine 1", Upgrade::Engine, 1, [&](auto& c, auto&) {
             EXPECT_FLOAT_EQ(c.maxspeed, topSpeed + Garage("engine", 1));
             EXPECT_TRUE(c.useRevLimiter && c.useExhaustFlame);
             EXPECT_EQ(c.decelerationFlameMode, 1);
             EXPECT_FLOAT_EQ(c.maxEngineRPM, definition["engine"]["maxRPM"].get<float>()) << "level 1 keeps the revs";
         }},
        {"engine 3", Upgrade::Engine, 3, [&](auto& c, auto&) {
             EXPECT_FLOAT_EQ(c.maxspeed, topSpeed + Garage("engine", 3));
             EXPECT_EQ(c.decelerationFlameMode, 3);
             EXPECT_FLOAT_EQ(c.maxEngineRPM, definition["engine"]["maxRPM"].get<float>() + 750);
         }},
        {"turbo 2", Upgrade::Turbo, 2, [&](auto& c, auto&) {
             EXPECT_FLOAT_EQ(c.engineTorque, torque + Garage("turbo", 2));
             EXPECT_TRUE(c.useTurbo);
         }},
        {"brake 3", Upgrade::Brake, 3, [&](auto& c, auto&) { EXPECT_FLOAT_EQ(c.brakeTorque, brake + Garage("brake", 3)); }},
        {"clutch 1", Upgrade::Clutch, 1, [&](auto& c, auto&) {
             // The clutch entry is taken off the shift delay with 0.06 as the floor: a delay of
             // 0.10 less 0.07 would give 0.06, not 0.03.
             EXPECT_FLOAT_EQ(c.gearShiftingDelay, std::max(0.06f, shift - Garage("clutch", 1)));
         }},
        {"clutch 3 on a stock engine", Upgrade::Clutch, 3, [&](auto& c, auto&) {
             // Level 3 lands below the 0.06 floor that holds for level 1, so the two levels can't
             // share one formula.
             EXPECT_FLOAT_EQ(c.gearShiftingDelay, 0.04f);
             EXPECT_EQ(c.totalGears, gears) << "no extra gear without an upgraded engine";
         }},
        {"nitrous 2", Upgrade::N2O, 2, [&](auto& c, auto&) {
             EXPECT_TRUE(c.useNOS);
             // The consumption follows 25 divided by the level in whole numbers: 25 / 2 is 12
             // here, and 25 / 3 is 8 for level 3.
             EXPECT_FLOAT_EQ(c.NoSConsumption, 12);
             EXPECT_EQ(c.driveType, VehicleController::DriveType::RWD);
         }},
        {"nitrous 3", Upgrade::N2O, 3, [&](auto& c, auto&) {
             EXPECT_FLOAT_EQ(c.NoSConsumption, 8);
             EXPECT_EQ(c.driveType, VehicleController::DriveType::AWD);
         }},
        {"chassis 2", Upgrade::Chassis, 2, [&](auto&, auto& d) { EXPECT_FLOAT_EQ(d.CarLife, 200 + Garage("chassis", 2)); }},
        {"suspension 2", Upgrade::Suspension, 2, [&](auto& c, auto&) {
             for (auto* w : c.wheels()) EXPECT_FLOAT_EQ(w->collider()->suspensionSpring.damper, 5500);
         }},
        // The semi-arcade preset starts the aids at 0.5 and 0.15.
        {"tyres 1, semi-arcade", Upgrade::Tire, 1, [&](auto& c, auto&) {
             EXPECT_FLOAT_EQ(c.steerHelperLinearVelStrength, 0.6f);
             EXPECT_FLOAT_EQ(c.steerHelperAngularVelStrength, 0.2f);
         }},
        {"tyres 3, semi-arcade", Upgrade::Tire, 3, [&](auto& c, auto&) {
             EXPECT_FLOAT_EQ(c.steerHelperLinearVelStrength, 0.8f);
             EXPECT_FLOAT_EQ(c.steerHelperAngularVelStrength, 0.3f) << "held at the top of its range";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row, so the level fitted by the row before is gone. It must be
        // installed before SetInt, which writes to the current store.
        Settings::Install(SettingsStore::InMemory());
        Settings::SetInt(Vrak::CarKeys::FittedLevel(0, c.part), c.level);
        SceneObject& car = Spawn();
        c.check(*car.GetComponent<VehicleController>(), *car.GetComponent<CarDamage>());
        // The rows share one world, so each car is removed at once and the next row starts without
        // it.
        world.DestroyImmediate(car);
    }
}

TEST_F(Loaders, ClutchThreeAddsAGearWithAnUpgradedEngineAndTheControllerTakesTheLevels) {
    Settings::SetInt("0_ClutchLevelSelected_", 3);
    Settings::SetInt("0_EngineLevelSelected_", 2);
    Settings::SetInt("0_TurboLevelSelected_", 1);
    SceneObject& car = Spawn();
    auto& c = *car.GetComponent<VehicleController>();
    EXPECT_EQ(c.totalGears, definition["engine"]["gears"].get<int>() + 1);
    // The extra gear is there after the first frame, but the controller's own copies of the levels
    // are read after another 0.2 seconds of stepping.
    world.StepSeconds(0.2);
    EXPECT_EQ(c.engineLevel, 2);
    EXPECT_EQ(c.turboLevel, 1);
}

TEST_F(Loaders, StoredLevelsBeyondTheCarsTablesAreTakenDownToItsHighest) {
    Settings::SetInt("0_EngineLevelSelected_", 40);
    Settings::SetInt("0_N2OLevelSelected_", 9);
    Settings::SetInt("0_ChassisLevelSelected_", -4);
    LogCapture log;
    SceneObject& car = Spawn();
    const auto& loader = *car.GetComponent<PerformanceLoader>();
    // Levels are held to the range 0 to 3 here: 40 and 9 come down to 3, and -4 comes up to 0.
    EXPECT_EQ(loader.dEngine, 3);
    EXPECT_EQ(loader.dN2o, 3);
    EXPECT_EQ(loader.dChassis, 0);
    EXPECT_FLOAT_EQ(car.GetComponent<VehicleController>()->NoSConsumption, 8) << "never the endless nitrous of 25 / 9";
    EXPECT_TRUE(log.Contains("engine level 40"));
}

TEST_F(Loaders, ArmourWithoutADamageModelIsSkipped) {
    Settings::SetInt("0_ChassisLevelSelected_", 1);
    Vrak::InstallGarageHooks();
    LogCapture log;
    // Held by pointer so the test decides when the batch ends. The components wake on its
    // deletion, and CarDamage has to be removed before that.
    World::AwakeBatch* batch = new World::AwakeBatch(world);
    SceneObject& car = world.CreateObject("Car");
    BuildVehicle(car, definition);
    Vrak::AddCarSetup(car, definition);
    world.DestroyImmediate(*car.GetComponent<CarDamage>());
    delete batch;
    // The missing damage model costs the car its armour and a log line, but the setup as a whole
    // still counts as applied.
    EXPECT_TRUE(car.GetComponent<PerformanceLoader>()->applied());
    EXPECT_TRUE(log.Contains("adds no armour"));
}

TEST_F(Loaders, ASpecialEventCarDrawsWithinItsBoundsAndGetsTheFixedLevels) {
    Settings::SetInt("SER", 1);
    Settings::SetInt("0FrontBumperSelected", 0);
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // The seed makes each round's draw repeatable, and twelve seeds give the bounds below more
        // than one draw to hold for.
        tolvan::testing::TestWorld w(1.0f / 30, seed);
        Settings::SetInt("SER", 1);
        SceneObject& car = SpawnCar(w, definition);
        w.StepFrame();
        const auto& parts = *car.GetComponent<TuningLoader>();
        const auto selected = parts.Selected();
        for (int k = 0; k < Vrak::CarKeys::kBodyPartCount; ++k) {
            const int count = static_cast<int>(parts.Parts(static_cast<BodyPart>(k)).size());
            // The floor is the lowest index a draw may give, lowered where the list is short: a
            // floor of 3 on a list of two parts becomes min(3, 1) = 1.
            EXPECT_GE(selected[k], std::min(TuningLoader::kSpecialEventFloor[k], count - 1)) << k;
            EXPECT_LT(selected[k], count) << k;
        }
        const auto& p = *car.GetComponent<PerformanceLoader>();
        EXPECT_GE(p.dEngine, 0);
        EXPECT_LE(p.dEngine, 3);
        EXPECT_LE(p.dTurbo, 3);
        EXPECT_LE(p.dClutch, 1);
        // Engine, turbo and clutch above are checked as ranges. From here on the levels are exact,
        // whatever the seed.
        EXPECT_EQ(p.dBrake, 3);
        EXPECT_EQ(p.dN2o, 3);
        EXPECT_EQ(p.dChassis, 1);
        EXPECT_EQ(p.dSuspensione, 3);
        EXPECT_EQ(p.dTire, 3);
        EXPECT_EQ(car.GetComponent<VehicleController>()->driveType, VehicleController::DriveType::AWD);
    }
}

TEST_F(Loaders, ASpecialEventDrawOnAListTooShortShowsItsLastPart) {
    Settings::SetInt("SER", 1);
    // Calls SpawnCar, not Spawn(), because the draw happens in the first frame and the list must
    // be cut before it.
    SceneObject& car = SpawnCar(world, definition);
    auto& parts = *car.GetComponent<TuningLoader>();
    parts.spoilers.resize(2);  // fewer than the three the draw needs
    world.StepFrame();
    EXPECT_EQ(parts.SpoilerSelected, 1);
}

TEST_F(Loaders, AReceivedSetupAppliesOnceAndABadOneNotAtAll) {
    // Online and not yet in a room: the car waits for its owner's message.
    Settings::SetInt("Multiplayer", 1);
    Vrak::InstallGarageHooks();
    SceneObject* carObject;
    {
        World::AwakeBatch batch(world);
        carObject = &world.CreateObject("Car");
        BuildVehicle(*carObject, definition);
        // Added inside the batch, so the network view is already on the car when the garage's
        // components wake.
        carObject->AddComponent<NetworkView>();
        Vrak::AddCarSetup(*carObject, definition);
    }
    world.StepFrame();
    SceneObject& car = *carObject;
    auto& c = *car.GetComponent<VehicleController>();
    auto& p = *car.GetComponent<PerformanceLoader>();
    auto& t = *car.GetComponent<TuningLoader>();
    // Taken before any message arrives, as the base that the refused and accepted setups are
    // measured against.
    const float top = c.maxspeed, damper = c.FrontLeftWheel->collider()->suspensionSpring.damper;
    ASSERT_FALSE(p.applied());

    LogCapture log;
    p.SetTuningMP(99, 0, 0, 0, 0, 0, 0, 0, 0, MessageInfo{});
    // The engine level 1 is valid here, yet the suspension level -1 turns down the whole message,
    // so the top speed must stay as it was.
    p.SetTuningMP(1, 0, 0, 0, 0, 0, -1, 0, 0, MessageInfo{});
    EXPECT_FALSE(p.applied());
    EXPECT_FLOAT_EQ(c.maxspeed, top);
    EXPECT_TRUE(log.Contains("engine level 99"));
    EXPECT_TRUE(log.Contains("suspension level -1"));

    p.SetTuningMP(2, 0, 0, 0, 0, 0, 1, 0, 0, MessageInfo{});
    p.SetTuningMP(2, 0, 0, 0, 0, 0, 1, 0, 0, MessageInfo{});
    EXPECT_FLOAT_EQ(c.maxspeed, top + Garage("engine", 2)) << "a buffered setup delivered twice adds once";
    EXPECT_FLOAT_EQ(c.FrontLeftWheel->collider()->suspensionSpring.damper, 4000);
    // Guards the line above: if the stock damper were already 4000, that check would prove
    // nothing.
    EXPECT_NE(damper, 4000);
    EXPECT_FALSE(p.dEngine == 2) << "the received levels do not overwrite this client's own";

    // Part indexes are judged one by one, unlike the levels: the bad rear bumper 7 is dropped
    // while front bumper 1 and spoiler 2 from the same message are shown.
    t.UpdateTuningMultiplayer(1, 7, 0, 0, 0, 2, 1, 0, MessageInfo{});
    EXPECT_TRUE(Active(car, "Body/FrontBumper_1"));
    EXPECT_TRUE(Active(car, "Body/RearBumper_0")) << "an index beyond the list leaves that part as it was";
    EXPECT_TRUE(Active(car, "Body/Spoiler_2"));
    EXPECT_TRUE(log.Contains("rear bumper 7"));
    t.UpdateTuningMultiplayer(0, 0, 0, 0, 0, 0, 5, 0, MessageInfo{});
    EXPECT_TRUE(Active(car, "Wheels/RearLeftWheelModel/Rim_1")) << "a wheel set a corner lacks changes no wheel";
    Settings::SetInt("Multiplayer", 0);
}

}  // namespace
}  // namespace garagetest

#pragma once
// A flat, gravity-free race scene for the replay, the ghost and the time-trial start: the
// session waiting on its grid, the HUD, and cars of each vehicle kind driven by a script.
#include <cmath>
#include <string>

#include "common/Keys.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "race/Car_Controller.h"
#include "race/Motorbike_Controller.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/ReplayManager.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"

namespace replaytest {

using namespace tolvan;
using namespace Vrak;

enum class Kind { KitCar, Motorbike, Vehicle };

inline const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::KitCar: return "KitCar";
        case Kind::Motorbike: return "Motorbike";
        case Kind::Vehicle: return "Vehicle";
    }
    return "?";
}

// The inputs a script gives at time t: full-ish throttle, a weave, the handbrake late on.
struct ScriptedInputs {
    float throttle, brake, handbrake, steer;
    static ScriptedInputs At(float t) {
        return {0.8f, 0.1f * (1 + std::sin(t)), t > 1.0f ? 1.0f : 0.0f, std::sin(t * 1.5f)};
    }
};

// Stands in for the player: writes scripted inputs into every vehicle kind on the car and
// moves the body along a weaving line, every physics step while enabled and while the
// vehicle controller (when present) accepts control.
class ScriptedDriver : public Component {
public:
    float speed = 10;       // metres per second
    float turnRate = 0.6f;  // radians per second at full steer

    void FixedUpdate() override {
        auto* vehicle = GetComponent<VehicleController>();
        if (vehicle && !vehicle->canControl) return;
        const ScriptedInputs in = ScriptedInputs::At(Time::time());
        if (auto* kit = GetComponent<Car_Controller>()) {
            kit->motorInput = in.throttle;
            kit->brakeInput = in.brake;
            kit->handbrakeInput = in.handbrake;
            kit->steerInput = in.steer;
        }
        if (auto* bike = GetComponent<Motorbike_Controller>()) {
            bike->motorInput = in.throttle;
            bike->brakeInput = in.brake;
            bike->steerInput = in.steer;
        }
        if (vehicle) {
            vehicle->gasInput = in.throttle;
            vehicle->brakeInput = in.brake;
            vehicle->handbrakeInput = in.handbrake;
            vehicle->steerInput = in.steer;
        }
        auto* body = GetComponent<Rigidbody>();
        body->SetVelocity(transform().forward() * speed);
        body->SetAngularVelocity({0, in.steer * turnRate, 0});
    }
};

struct ReplayScene {
    // Frames as long as the physics step, so one recorded frame is one step of motion.
    static constexpr float kFrame = 0.02f;

    explicit ReplayScene(RaceType type = RaceType::Circuit) : world(kFrame) {
        Log::SetQuiet(true);
        World::AwakeBatch batch(world);
        SceneObject& session = world.CreateObject("RaceManager");
        race = &session.AddComponent<RaceManager>();
        race->_raceType = type;
        race->showStartingGrid = true;  // no countdown: the tests give the start signal
        replay = &session.AddComponent<ReplayManager>();
        ui = &world.Spawn<RaceUI>("RaceUI");
    }

    // A car at `position` heading +Z, with the vehicle kind's controller, a body without
    // gravity, racer bookkeeping and the script.
    SceneObject& AddCar(const std::string& name, Kind kind, Vec3 position, const std::string& tag = "Untagged") {
        World::AwakeBatch batch(world);
        SceneObject& car = world.CreateObject(name);
        car.SetTag(tag);
        car.transform().SetPosition(position);
        auto& body = car.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetMass(1000);
        car.AddComponent<BoxCollider>().SetSize({2, 1, 4});
        switch (kind) {
            case Kind::KitCar: car.AddComponent<Car_Controller>(); break;
            case Kind::Motorbike: {
                auto& bike = car.AddComponent<Motorbike_Controller>();
                bike.chassis = car.CreateChild("Chassis");
                break;
            }
            case Kind::Vehicle: car.AddComponent<VehicleController>(); break;
        }
        car.AddComponent<Statistics>().racerDetails.racerName = name;
        car.AddComponent<ScriptedDriver>();
        return car;
    }

    // The start signal with recording on, `seconds` of scripted driving, the finish, and
    // the results panel 3 s later.
    void RecordRace(float seconds) {
        Keys::Set(Keys::kTrailerMode, 1);
        world.StepFrame();
        race->StartRace();
        world.StepSeconds(seconds);
        race->EndRace(1);
        world.StepSeconds(3.1);
    }

    // The player lets go of every car before the replay takes them.
    void StopDrivers() {
        for (ScriptedDriver* driver : FindObjectsOfType<ScriptedDriver>()) driver->SetEnabled(false);
    }

    static float Distance(Vec3 a, Vec3 b) { return std::sqrt(glm::dot(a - b, a - b)); }

    tolvan::testing::TestWorld world;
    RaceManager* race = nullptr;
    ReplayManager* replay = nullptr;
    RaceUI* ui = nullptr;
};

}  // namespace replaytest

#pragma once
// A flat triangle-mesh test track and kit cars built on it in code: a box body on four
// wheel colliders with their Wheels, the visible wheel nodes and the light groups.
#include <array>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Mesh.h"
#include "race/Car_Controller.h"
#include "race/Wheels.h"
#include "support/TestWorld.h"
#include "world/AIcarDamage.h"

namespace kittest {

using namespace tolvan;
using namespace Vrak;

struct KitCar {
    SceneObject* root = nullptr;
    Car_Controller* car = nullptr;
    Rigidbody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right

    Vec3 position() const { return root->transform().position(); }
    float forwardSpeed() const { return root->transform().InverseTransformDirection(body->velocity()).z; }
    void Inputs(float motor, float brake, float steer = 0, float handbrake = 0) {
        car->motorInput = motor;
        car->brakeInput = brake;
        car->steerInput = steer;
        car->handbrakeInput = handbrake;
    }
};

struct KitTrack {
    // One fixed step per frame, so a frame is exactly one physics step.
    static constexpr float kStep = 0.02f;
    tolvan::testing::TestWorld world{kStep};

    KitTrack() {
        Log::SetQuiet(true);
        SceneObject& ground = world.CreateObject("Track");
        ground.AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(1000, 1000, 20, 20));
    }

    // A car at rest on the ground; `tune` sets the controller's template values.
    template <typename Tune>
    KitCar Spawn(Vec3 at, Tune&& tune, float mass = 1200) {
        World::AwakeBatch batch(world);
        KitCar kit;
        SceneObject& root = world.CreateObject("Kit");
        root.transform().SetPosition(at);
        kit.root = &root;
        kit.body = &root.AddComponent<Rigidbody>();
        kit.body->SetMass(mass);
        auto& hull = root.AddComponent<BoxCollider>();
        hull.SetSize({1.8f, 0.5f, 4.0f});
        hull.SetCenter({0, 0.55f, 0});
        kit.car = &root.AddComponent<Car_Controller>();
        Car_Controller& car = *kit.car;
        const Vec3 mounts[4] = {{-0.8f, 0.45f, 1.3f}, {0.8f, 0.45f, 1.3f}, {-0.8f, 0.45f, -1.3f}, {0.8f, 0.45f, -1.3f}};
        Ref<WheelCollider>* colliders[4] = {&car.FL_WheelCollider, &car.FR_WheelCollider, &car.RL_WheelCollider,
                                            &car.RR_WheelCollider};
        Ref<SceneObject>* models[4] = {&car.FL_Wheel, &car.FR_Wheel, &car.RL_Wheel, &car.RR_Wheel};
        for (int i = 0; i < 4; ++i) {
            SceneObject& w = root.CreateChild("Wheel" + std::to_string(i));
            w.transform().SetLocalPosition(mounts[i]);
            auto& wheel = w.AddComponent<WheelCollider>();
            wheel.radius = 0.35f;
            wheel.suspensionDistance = 0.2f;
            w.AddComponent<Wheels>();
            *colliders[i] = wheel;
            kit.wheels[i] = &wheel;
            *models[i] = root.CreateChild("Model" + std::to_string(i));
        }
        car.brakelightGroup = root.CreateChild("Brake Lights");
        car.ReverseLightGroup = root.CreateChild("Reverse Lights");
        car.HeadLightGroup = root.CreateChild("Head Lights");
        car.HeadLightOff = root.CreateChild("Head Lights Off");
        car.controllable = true;
        root.AddComponent<AIcarDamage>();
        tune(car);
        return kit;
    }
    KitCar Spawn(Vec3 at = {0, 0.1f, 0}) {
        return Spawn(at, [](Car_Controller&) {});
    }

    void Seconds(float s) { world.StepFrames(static_cast<int>(s / kStep + 0.5f)); }
};

}  // namespace kittest

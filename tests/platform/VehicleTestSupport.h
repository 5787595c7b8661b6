#pragma once
// A flat test ground and the project's player cars built on it, for the vehicle tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/TestWorld.h"

namespace tolvan::vehicletest {

class VehicleFixture : public ::testing::Test {
protected:
    testing::TestWorld world{0.02f};

    VehicleFixture() {
        VehicleController::gameHooks = {};
        VehicleSettings::Instance() = VehicleSettings{};
    }
    ~VehicleFixture() override {
        VehicleController::gameHooks = {};
        VehicleSettings::Instance() = VehicleSettings{};
    }

    // A ground whose top face is y = 0, running along +Z from z = -200, laid in tiles: one
    // box kilometres long upsets the wheels' ray casts.
    void Ground(float length = 6000) {
        constexpr float kTile = 400;
        for (float z = -200; z < length - 200; z += kTile) {
            auto& g = world.CreateObject("Ground");
            g.SetTag("Ground");
            g.transform().SetPosition({0, -0.5f, z + kTile / 2});
            g.AddComponent<BoxCollider>().SetSize({400, 1, kTile});
        }
    }

    VehicleController& Car(const std::string& name = "DefaultCar", Vec3 at = {0, 0.6f, 0}, Quat rotation = Identity()) {
        auto definition = Resources::LoadJson("PlayerVehicles/" + name);
        EXPECT_TRUE(definition) << name;
        auto& root = world.CreateObject(name);
        root.transform().SetPositionAndRotation(at, rotation);
        EXPECT_TRUE(BuildVehicle(root, definition ? *definition : nlohmann::json()));
        return *root.GetComponent<VehicleController>();
    }

    // Steps whole physics steps (one frame each).
    template <typename F>
    void Steps(double seconds, F&& each) {
        for (int i = 0, n = static_cast<int>(seconds / 0.02 + 0.5); i < n; ++i) {
            world.StepFrame();
            each();
        }
    }
    void Steps(double seconds) {
        Steps(seconds, [] {});
    }
    // Lets a fresh car settle on its springs.
    void Settle(VehicleController& car) {
        car.gasInput = car.brakeInput = car.steerInput = car.handbrakeInput = 0;
        Steps(1.0);
    }
};

}  // namespace tolvan::vehicletest

#include <gtest/gtest.h>

#include <string>

#include "garage/GarageHooks.h"
#include "garage/PerformanceLoader.h"
#include "garage/TuningLoader.h"
#include "platform/NetTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/PlayerCarTemplates.h"

namespace tolvan::testing {
namespace {

class GarageOnline : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Resources::Initialise();
        scenes::RegisterPlayerCarTemplates();
        Vrak::InstallGarageHooks();
    }
    void TearDown() override {
        NetTest::TearDown();
        Settings::SetInt("Multiplayer", 0);
    }
    static bool Active(SceneObject* car, const std::string& path) {
        const Transform* t = car ? car->transform().Find(path) : nullptr;
        return t && t->gameObject().activeSelf();
    }
    static SceneObject* CarIn(Client& c) {
        auto* loader = c.world->FindObjectOfType<TuningLoader>();
        return loader ? &loader->gameObject() : nullptr;
    }
};

TEST_F(GarageOnline, ALateJoinerSeesTheOwnersPartsAndLevelsAndNobodyElseChangesThem) {
    Client& a = CreateRoom("a", "Garage Room");
    // What the owner fitted; every client of this process reads the same store.
    Settings::SetInt("0SpoilerSelected", 2);
    Settings::SetInt("0WheelSelected", 1);
    Settings::SetInt("0_EngineLevelSelected_", 2);
    Settings::SetInt("0_N2OLevelSelected_", 3);
    SceneObject* own = a.net->Instantiate("PlayerVehicles/DefaultCar", Vec3(0, 2, 0), Identity());
    ASSERT_NE(own, nullptr);
    const float stockTop = 220;  // DefaultCar's own top speed
    ASSERT_TRUE(PumpUntil([&] { return own->GetComponent<PerformanceLoader>()->applied(); }));
    EXPECT_TRUE(Active(own, "Body/Spoiler_2")) << "the owner takes its parts from its own message";
    const float tunedTop = own->GetComponent<VehicleController>()->maxspeed;
    EXPECT_GT(tunedTop, stockTop);

    // The joiner's own keys for car 0 say stock: it must still show the owner's choice.
    Settings::SetInt("0SpoilerSelected", 0);
    Settings::SetInt("0WheelSelected", 0);
    Settings::SetInt("0_EngineLevelSelected_", 0);
    Client& b = JoinRoom("b", "Garage Room");
    ASSERT_TRUE(PumpUntil([&] {
        SceneObject* copy = CarIn(b);
        return copy && copy->GetComponent<PerformanceLoader>()->applied() && Active(copy, "Body/Spoiler_2");
    }));
    SceneObject* copy = CarIn(b);
    EXPECT_TRUE(Active(copy, "Wheels/FrontLeftWheelModel/Rim_1"));
    EXPECT_FLOAT_EQ(copy->GetComponent<VehicleController>()->maxspeed, tunedTop);
    EXPECT_EQ(copy->GetComponent<VehicleController>()->driveType, VehicleController::DriveType::AWD);

    // The joiner speaks for the owner's car: both messages are dropped everywhere.
    LogCapture log;
    auto* copyView = copy->GetComponent<NetworkView>();
    ASSERT_NE(copyView, nullptr);
    copyView->RPC("UpdateTuningMultiplayer", RpcTarget::AllBuffered, 1, 1, 1, 1, 1, 0, 0, 1);
    copyView->RPC("SetTuningMP", RpcTarget::AllBuffered, 3, 3, 3, 3, 3, 3, 3, 3, 1);
    Settle();
    for (SceneObject* car : {own, copy}) {
        EXPECT_TRUE(Active(car, "Body/FrontBumper_0"));
        EXPECT_TRUE(Active(car, "Body/Spoiler_2"));
        EXPECT_FLOAT_EQ(car->GetComponent<VehicleController>()->maxspeed, tunedTop);
    }
    EXPECT_TRUE(log.Contains("is not theirs"));
}

}  // namespace
}  // namespace tolvan::testing

/*
 * Checks the opponent car templates: their order and speed bands, the components a race needs, how
 * one of them drives, and what the builder does with bad data. The templates are registered once
 * for the whole suite, and the returned paths are shared through a static member. Each test then
 * puts its cars into a world of its own, stepped at 0.02 seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "race/Car_Controller.h"
#include "race/OpponentControl.h"
#include "race/Statistics.h"
#include "race/Wheels.h"
#include "scenes/OpponentCarTemplates.h"
#include "support/TestWorld.h"
#include "world/AIcarDamage.h"

using namespace tolvan;
using Vrak::Car_Controller;

namespace {

// Pads the number to two digits, so Kit(7) gives "OpponentCars/Kit07" and Kit(12) gives
// "OpponentCars/Kit12".
std::string Kit(int n) { return "OpponentCars/Kit" + std::string(n < 10 ? "0" : "") + std::to_string(n); }

class KitCarTemplates : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::SetQuiet(true);
        paths = scenes::RegisterOpponentCarTemplates();
    }
    // Filled before the first test of the suite and read by the tests after that; `inline` lets it
    // be defined inside the class.
    static inline std::vector<std::string> paths;
    tolvan::testing::TestWorld world{0.02f};

    SceneObject& Ground() {
        SceneObject& ground = world.CreateObject("Track");
        ground.AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(600, 600, 10, 10));
        return ground;
    }
};

TEST_F(KitCarTemplates, FifteenCarsInDifficultyOrder) {
    std::vector<std::string> expected;
    for (int n = 1; n <= 15; ++n) expected.push_back(Kit(n));
    EXPECT_EQ(paths, expected);

    // Each band of five is faster than the one before.
    std::vector<float> top;
    // Speeds are gathered in path order, so the index in `top` is the kit number less one.
    for (const std::string& path : paths) {
        SceneObject* car = world.Instantiate(path);
        ASSERT_NE(car, nullptr) << path;
        top.push_back(car->GetComponent<Car_Controller>()->topSpeed);
    }
    // The bands are indices 0 to 4, 5 to 9 and 10 to 14, and two comparisons cover them. For band
    // 0 the fastest of kits 1 to 5 must be slower than the slowest of kits 6 to 10. The order
    // inside a band is not checked.
    for (int band = 0; band + 1 < 3; ++band) {
        const float slowestNext = *std::min_element(top.begin() + 5 * (band + 1), top.begin() + 5 * (band + 2));
        const float fastest = *std::max_element(top.begin() + 5 * band, top.begin() + 5 * (band + 1));
        EXPECT_LT(fastest, slowestNext) << band;
    }
}

TEST_F(KitCarTemplates, EveryCarIsARacerTheRaceCanDrive) {
    for (const std::string& path : paths) {
        // Adds the template's path to a failure in this pass, since the checks themselves do not
        // say which car they are about.
        SCOPED_TRACE(path);
        SceneObject* root = world.Instantiate(path);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->CompareTag("Opponent"));
        auto* car = root->GetComponent<Car_Controller>();
        ASSERT_NE(car, nullptr);
        EXPECT_NE(root->GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(root->GetComponent<BoxCollider>(), nullptr);
        EXPECT_NE(root->GetComponent<Vrak::OpponentControl>(), nullptr);
        EXPECT_NE(root->GetComponent<Vrak::Statistics>(), nullptr);
        EXPECT_NE(root->GetComponent<AIcarDamage>(), nullptr);
        for (const auto& wheel : {car->FL_WheelCollider, car->FR_WheelCollider, car->RL_WheelCollider,
                                  car->RR_WheelCollider}) {
            // An ASSERT, because the next checks read through the wheel.
            ASSERT_TRUE(wheel);
            EXPECT_NE(wheel->GetComponent<Vrak::Wheels>(), nullptr);
            EXPECT_GT(wheel->radius, 0.2f);
        }
        EXPECT_TRUE(car->FL_Wheel && car->RR_Wheel && car->engineAudioSource && car->HeadLightGroup);
        EXPECT_GE(root->GetComponentsInChildren<MeshRenderer>().size(), 6u);  // body, cabin, wheels
        EXPECT_GT(root->GetComponent<Rigidbody>()->mass(), 900);
    }
}

TEST_F(KitCarTemplates, AKitCarDrivesOnAFlatTrack) {
    Ground();
    // Placed 0.6 above the ground so that it drops onto its wheels; the 100 frames that follow are
    // two seconds for it to come to rest.
    SceneObject* root = world.Instantiate(Kit(7), {0, 0.6f, 0}, Identity());
    ASSERT_NE(root, nullptr);
    auto* car = root->GetComponent<Car_Controller>();
    world.StepFrames(100);
    const Vec3 rest = root->transform().position();
    EXPECT_NEAR(rest.y, 0, 0.15f);  // settled on its wheels
    car->motorInput = 1;
    // Eight seconds of full throttle with no steering input: the car has to gain distance along z,
    // change up at least once and hold its line within 2 of the centre.
    world.StepFrames(400);
    EXPECT_GT(root->transform().position().z, 60);
    EXPECT_GT(car->currentSpeed, 30);
    EXPECT_GE(car->currentGear, 2);
    EXPECT_LT(std::fabs(root->transform().position().x), 2);
}

TEST_F(KitCarTemplates, BadValuesFallBackWithAWarning) {
    LogCapture log;
    SceneObject& root = world.CreateObject("Broken");
    {
        // The inner braces end the batch before the checks below read the finished car.
        World::AwakeBatch batch(world);
        scenes::BuildKitCar(root, nlohmann::json::parse(R"({"mass": -5, "wheels": {"front": {"radius": 0}}})"));
    }
    // The negative mass is replaced by 1200 and the zero radius by something positive, so bad
    // numbers still leave a complete car.
    EXPECT_EQ(root.GetComponent<Rigidbody>()->mass(), 1200);
    EXPECT_GT(root.GetComponent<Car_Controller>()->FL_WheelCollider->radius, 0);
    EXPECT_TRUE(log.Contains("mass must be above 0"));
}

}  // namespace

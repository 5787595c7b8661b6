/*
 * Runs the traffic spawn point, the cars it makes and the dashboard, marker and camera around them
 * in small worlds on a simulated clock. A template registered by name gives the spawn point and
 * the single-car tests the same bare car. The spawn tests build a Yard, or a lone spawn point, and
 * watch which objects exist as time passes; the car tests instantiate the template, set a
 * velocity, step and read the result. Times and distances are checked within tolerances, because
 * events fall on whole frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "online/FreeRoamManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "world/CarController.h"
#include "world/SmartCameraController.h"
#include "world/SmartCarController.h"
#include "world/SpawnTrafficCar.h"
#include "world/UIdashboard.h"

namespace tolvan {
namespace {

using testing::TestWorld;

// Spawn points and Instantiate find the car by this name, so RegisterSmartCar must run before
// either uses it.
const char* const kSmartCar = "Test/SmartCar";

// A body that flies without gravity: what the schedule and the removal need of a car.
void RegisterSmartCar() {
    World::RegisterTemplate(kSmartCar, [](SceneObject& root) {
        auto& body = root.AddComponent<Rigidbody>();
        // No test here puts ground under the car, so with gravity it would fall away from the wall
        // and lose the velocity it was given.
        body.SetUseGravity(false);
        root.AddComponent<BoxCollider>().SetSize({1.8f, 1.2f, 4});
        root.AddComponent<AudioSource>();
        root.AddComponent<SmartCarController>();
    });
}

// A ready spawn point with its manager, parent and direction marker, in a world of 50 frames a
// second. The defaults, offline with MinQuality 2, are the setting in which both the props and the
// point stay at quality 2.
struct Yard {
    TestWorld world{1.0f / 50};
    FreeRoamManager* manager = nullptr;
    SceneObject* parent = nullptr;
    SpawnTrafficCar* point = nullptr;

    explicit Yard(bool online = false, float minQuality = 2) {
        RegisterSmartCar();
        // Lives to the end of the constructor, so the fields assigned after each Spawn are filled
        // in within the same batch.
        World::AwakeBatch batch(world);
        manager = &world.Spawn<FreeRoamManager>("Manager");
        manager->IsMultiplayer = online;
        manager->SetEnabled(false);  // only its online flag is read here
        parent = &world.CreateObject("Street Props");
        point = &world.Spawn<SpawnTrafficCar>("Spawn Point");
        point->Cars = {kSmartCar};
        point->Manager = *manager;
        point->Parent = *parent;
        point->MinQuality = minQuality;
        point->Direction = world.CreateObject("Direction");
        // The marker lies along +z, the same axis on which the early-removal test places its wall.
        point->Direction->transform().SetPosition({0, 0, 100});
    }
};

// The quality level is shared by the process and decides whether a spawn point survives, so each
// test starts at 2 and leaves 2 behind.
class TrafficSpawn : public ::testing::Test {
protected:
    void SetUp() override { QualitySettings::SetQualityLevel(2); }
    void TearDown() override { QualitySettings::SetQualityLevel(2); }
};

// Two separate rules: the props stay at quality 2 when offline, whatever the minimum, and the
// point stays when the quality reaches its own MinQuality, online or not. The online row at
// quality 2 therefore loses its props but keeps its spawn point.
TEST_F(TrafficSpawn, QualityAndOnlineDecideWhatStays) {
    const struct { int quality; bool online; float minQuality; bool parentStays, pointStays; } cases[] = {
        {2, false, 2, true, true},   {1, false, 2, false, false}, {1, false, 1, false, true},
        {0, false, 0, false, true},  {2, true, 2, false, true},   {2, false, 3, true, false},  // the Part's 3: never kept
    };
    for (const auto& c : cases) {
        // Must come before the Yard is stepped, since what stays is decided within the first two
        // frames.
        QualitySettings::SetQualityLevel(c.quality);
        Yard yard(c.online, c.minQuality);
        yard.world.StepFrames(2);
        const std::string what = "quality " + std::to_string(c.quality) + (c.online ? " online" : "") + " min " +
                                 std::to_string(c.minQuality);
        EXPECT_EQ(yard.world.Find("Street Props") != nullptr, c.parentStays) << what;
        EXPECT_EQ(yard.world.FindObjectOfType<SpawnTrafficCar>() != nullptr, c.pointStays) << what;
        // The first car is due after 10 s at the latest, so 11 s is enough to tell a working point
        // from a removed one.
        yard.world.StepSeconds(11);
        EXPECT_EQ(yard.world.FindObjectOfType<SmartCarController>() != nullptr, c.pointStays) << what;
    }
    EXPECT_EQ(SpawnTrafficCar().MinQuality, 2) << "unset, a point spawns at the top quality";
}

// The schedule on the world's clock: a car 3-10 s in, gone 20 s later, the next 2-7 s after;
// one removed early by a "DestroyTraffic" wall is replaced only when the wait is out.
TEST_F(TrafficSpawn, OneCarAtATimeOnItsScheduleAndAnEarlyRemovalWaitsItOut) {
    for (bool early : {false, true}) {
        Yard yard;
        if (early) {
            auto& wall = yard.world.CreateObject("Wall");
            wall.SetTag("DestroyTraffic");
            wall.transform().SetPosition({0, 0, 20});
            wall.AddComponent<BoxCollider>().SetSize({20, 10, 1});
        }
        // A second value of -1 marks a car that is still there when the loop ends. The checks
        // below stop one short of the last entry, so that unfinished life is not measured.
        std::vector<std::pair<float, float>> lives;  // when each car came and went
        // Compared but not dereferenced once its car is gone, so it may point at a removed object
        // for the rest of that frame.
        SceneObject* current = nullptr;
        // 75 s at 50 frames a second. At its slowest the schedule brings the second car at 10 + 20
        // + 7 = 37 s, so two lives always fit.
        for (int frame = 0; frame < 50 * 75; ++frame) {
            SceneObject* car = yard.point->SpawnedCar.get();
            if (car && car != current) {
                lives.push_back({yard.world.time(), -1});
                if (early) car->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});  // at the wall about 2 s on
            }
            if (!car && current) lives.back().second = yard.world.time();
            current = car;
            ASSERT_LE(yard.world.FindObjectsOfType<SmartCarController>().size(), 1u);
            yard.world.StepFrame();
        }
        ASSERT_GE(lives.size(), 2u) << early;
        EXPECT_GE(lives[0].first, 3.0f);
        EXPECT_LE(lives[0].first, 10.1f);
        for (size_t i = 0; i + 1 < lives.size(); ++i) {
            const float life = lives[i].second - lives[i].first;
            // The wall's near face is at 19.5 and the car reaches 2 m ahead of its centre, so from
            // the origin it touches after 17.5 m, or 1.75 s at 10 m/s. Four seconds leaves room
            // and is still far from the normal 20.
            if (early) EXPECT_LT(life, 4) << "the wall took it";
            else EXPECT_NEAR(life, 20, 0.1f);
            // The next comes 20 s plus 2 to 7 s after the last came, however early it went.
            const float gap = lives[i + 1].first - lives[i].first;
            EXPECT_GE(gap, 22 - 0.1f) << early;
            EXPECT_LE(gap, 27 + 0.1f) << early;
        }
    }
}

// The random waits must come from the world's seed alone, so two worlds with the same seed bring
// their first car at the same time. Manager and Parent are left unset, and the fixture's quality
// level meets the point's default minimum.
TEST_F(TrafficSpawn, OneSeedOneSchedule) {
    auto firstCar = [](uint64_t seed) {
        TestWorld w(1.0f / 50, seed);
        RegisterSmartCar();
        auto& point = w.Spawn<SpawnTrafficCar>("Spawn Point");
        point.Cars = {kSmartCar};
        // Stops at the first car, or after 12 s, which is beyond the latest first arrival of 10 s.
        for (int frame = 0; frame < 50 * 12 && !point.SpawnedCar; ++frame) w.StepFrame();
        return w.time();
    };
    EXPECT_FLOAT_EQ(firstCar(7), firstCar(7));
}

// Metres per second times 3.6 gives km/h: 12.5 becomes 45. Pitch and volume follow the RPM value
// between bounds of 0.5 and 1, so 0 is raised to 0.5, 0.75 passes through and 1.4 is cut to 1.
TEST(SmartCar, SpeedReadOutPitchAndVolume) {
    EXPECT_EQ(SmartCarController::WholeSpeed(12.5f * 3.6f), 45);
    EXPECT_EQ(SmartCarController::WholeSpeed(44.5f), 44);  // a half to the even number
    EXPECT_EQ(SmartCarController::WholeSpeed(45.5f), 46);
    EXPECT_EQ(UIdashboard::ReadOut(45), "45 Km/h");
    const struct { float rpm, pitch, volume; } cases[] = {{0, 0.5f, 0.5f}, {0.75f, 0.75f, 0.75f}, {1.4f, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(SmartCarController::PitchFor(c.rpm, 1), c.pitch) << c.rpm;
        EXPECT_FLOAT_EQ(SmartCarController::VolumeFor(c.rpm), c.volume) << c.rpm;
    }
}

TEST(SmartCar, ReadsItsSpeedAndDirectionOnTheDashboard) {
    TestWorld world(1.0f / 50);
    RegisterSmartCar();
    SceneObject* car = world.Instantiate(kSmartCar, Vec3(0), Identity());
    auto* controller = car->GetComponent<SmartCarController>();
    auto& dash = world.Spawn<UIdashboard>("Dashboard");
    dash.controller = *controller;
    dash.speed = dash.gameObject().AddComponent<Text>();
    auto* body = car->GetComponent<Rigidbody>();
    body->SetVelocity({0, 0, 12.5f});
    world.StepFrame();
    EXPECT_EQ(controller->Speed, 45);
    // 45 * 0.025 = 1.125, computed from the rounded speed.
    EXPECT_FLOAT_EQ(controller->RPM, 45 * 0.025f);
    EXPECT_EQ(dash.speed->text, "45 Km/h");
    EXPECT_FALSE(controller->isReversed);
    // Reverse starts somewhere between 0.9 and 1.1 m/s backwards, so a slight backward roll does
    // not count. The car is unrotated, which makes z its forward axis.
    const struct { float z; bool reversed; } cases[] = {{-0.9f, false}, {-1.1f, true}, {-12, true}};
    for (const auto& c : cases) {
        body->SetVelocity({0, 0, c.z});
        world.StepFrame();
        EXPECT_EQ(controller->isReversed, c.reversed) << c.z;
    }
    // The last row left 12 m/s, or 43.2 km/h: 43 * 0.025 = 1.075, which is above the limit of 1.
    EXPECT_FLOAT_EQ(car->GetComponent<AudioSource>()->pitch, 1) << "43 km/h: held at MaxPitch";
    EXPECT_TRUE(car->GetComponent<AudioSource>()->loop);
}

// The Part's car kept its torque until removed; ours stops pulling at its top speed.
TEST(SmartCar, DrivesItsMotorAxleUpToTheTopSpeed) {
    TestWorld world(1.0f / 50);
    RegisterSmartCar();
    SceneObject* car = world.Instantiate(kSmartCar, Vec3(0), Identity());
    auto* controller = car->GetComponent<SmartCarController>();
    controller->maxMotorTorque = 300;
    controller->TorqueIA = 2;
    controller->topSpeed = 50;
    AxleInfo front, rear;
    front.leftWheel = car->CreateChild("FL").AddComponent<WheelCollider>();
    front.rightWheel = car->CreateChild("FR").AddComponent<WheelCollider>();
    rear.leftWheel = car->CreateChild("RL").AddComponent<WheelCollider>();
    rear.rightWheel = car->CreateChild("RR").AddComponent<WheelCollider>();
    SceneObject& tyre = rear.rightWheel->gameObject().CreateChild("Tyre");
    // Has to be set before the axles are copied into the controller below, because a later change
    // to this local would not reach the copy. The wheels are shared between both, so their torque
    // can be read through the locals.
    rear.motor = true;
    controller->axleInfos = {front, rear};
    // 300 * 2 = 600 while below the top speed, and nothing from exactly 50 upwards. The front axle
    // is not marked as a motor axle and stays at 0 throughout.
    const struct { float speed, torque; } cases[] = {{10, 600}, {49, 600}, {50, 0}, {80, 0}};
    for (const auto& c : cases) {
        car->GetComponent<Rigidbody>()->SetVelocity({0, 0, c.speed / 3.6f});
        world.StepFrame();
        EXPECT_FLOAT_EQ(rear.leftWheel->motorTorque, c.torque) << c.speed;
        EXPECT_FLOAT_EQ(rear.rightWheel->motorTorque, c.torque) << c.speed;
        EXPECT_FLOAT_EQ(front.leftWheel->motorTorque, 0) << c.speed;
    }
    Vec3 at;
    Quat turn;
    rear.rightWheel->GetWorldPose(at, turn);
    EXPECT_LT(Distance(tyre.transform().position(), at), 1e-4f) << "the visual wheel sits where the wheel is";
}

TEST(SmartCar, TurnsItsBodyTowardsTheMarker) {
    TestWorld world(1.0f / 50);
    RegisterSmartCar();
    SceneObject* car = world.Instantiate(kSmartCar, Vec3(0), Identity());
    auto& marker = world.CreateObject("Marker");
    // The height of 3 is there on purpose: a car that aimed straight at the marker would tilt its
    // nose up, and the check on f.y would catch it.
    marker.transform().SetPosition({50, 3, 0});  // to the right, a little higher
    car->GetComponent<SmartCarController>()->Target = marker;
    world.StepSeconds(6);
    const Vec3 f = car->transform().forward();
    // A forward x above 0.95 means within about 18 degrees of the +x axis, starting from a car
    // that faced +z.
    EXPECT_GT(f.x, 0.95f);
    EXPECT_NEAR(f.y, 0, 1e-3f) << "the body stays level";
}

// Distance must depend on elapsed time and not on the number of frames, so the same second is
// played at 30 and at 120 frames a second. The tolerance of 0.5 m covers one frame more or less:
// at 30 frames a second a frame moves 0.4 m.
TEST(CarControllerKeys, MovesTheMarkerAsFarAtAnyFrameRate) {
    auto after = [](float frame, KeyCode key) {
        TestWorld world(frame);
        auto& mover = world.Spawn<CarController>("Target");
        mover.TuningSpeed = 0.1f;
        world.StepFrame();
        Input::state().PressKey(key);
        world.StepSeconds(1);
        // The input state is shared between worlds, so a key left down would go on moving the
        // marker in the next call.
        Input::state().ReleaseKey(key);
        world.StepFrame();
        return std::pair(mover.transform().position(), mover.transform().rotation() * Vector3::forward);
    };
    // W: 0.2 m per 1/60 s backwards along its forward axis, 12 m in a second.
    for (float frame : {1.0f / 30, 1.0f / 120}) {
        EXPECT_NEAR(after(frame, KeyCode::W).first.z, -12, 0.5f) << frame;
        EXPECT_NEAR(after(frame, KeyCode::S).first.z, 12, 0.5f) << frame;
    }
    // A turns it left by 0.1 degree per 1/60 s: 6 degrees in a second.
    const Vec3 left = after(1.0f / 60, KeyCode::A).second;
    // atan2(x, z) measures the heading from +z towards +x, so a turn to the left comes out
    // negative.
    EXPECT_NEAR(glm::degrees(std::atan2(left.x, left.z)), -6, 0.3f);
}

TEST(SmartCamera, EasesAfterTheCarAndLooksBackWhileReversing) {
    TestWorld world(1.0f / 50);
    RegisterSmartCar();
    SceneObject* car = world.Instantiate(kSmartCar, {10, 0, 0}, Identity());
    // The tag is how the camera finds its car, as the test does not assign Car itself.
    car->SetTag("Player");
    auto& cam = world.Spawn<SmartCameraController>("Camera Rig");
    world.StepSeconds(8);
    EXPECT_EQ(cam.Car.get(), car);
    EXPECT_LT(Distance(cam.transform().position(), {10, 0, 0}), 1.0f);
    // Fast enough to count as reversing, and with no gravity the car keeps moving. The rig has to
    // follow it and turn right round, from facing +z to a z below -0.9.
    car->GetComponent<Rigidbody>()->SetVelocity({0, 0, -3});
    world.StepSeconds(6);
    EXPECT_TRUE(cam.IsReversed);
    EXPECT_LT((cam.transform().rotation() * Vector3::forward).z, -0.9f) << "looks backwards, steady";
}

}  // namespace
}  // namespace tolvan

/*
 * Exercises Motorbike_Controller mostly on a body without gravity or wheels, so that lean,
 * slipstream, speed limit and crash sounds can be measured apart from tyres and ground. Each such
 * test steps one frame to let the bike set itself up, then writes velocities or inputs and steps
 * on. The last test puts a bike with two wheel colliders on the test track and rides it. World
 * steps are 0.02 s, so ten frames are 0.2 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "race/KitCarFixture.h"
#include "race/Motorbike_Controller.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"

namespace kittest {
namespace {

// A bike floating without gravity: only its own forces move it.
struct FloatingBike {
    tolvan::testing::TestWorld world{KitTrack::kStep};
    SceneObject* root = nullptr;
    Motorbike_Controller* bike = nullptr;
    Rigidbody* body = nullptr;
    SceneObject* chassis = nullptr;

    FloatingBike() {
        Log::SetQuiet(true);
        World::AwakeBatch batch(world);
        root = &world.CreateObject("Bike");
        body = &root->AddComponent<Rigidbody>();
        body->SetMass(200);
        body->SetUseGravity(false);
        root->AddComponent<BoxCollider>().SetSize({0.6f, 1, 2});
        bike = &root->AddComponent<Motorbike_Controller>();
        // Downforce and boost are zeroed so that they do not add to the forces being measured.
        bike->downforce = 0;
        bike->boost = 0;
        bike->controllable = true;
        chassis = &root->CreateChild("Chassis");
        bike->chassis = *chassis;
    }
    float LeanAfter(float seconds, Vec3 velocity, float yawRate) {
        world.StepFrame();
        body->SetVelocity(velocity);
        body->SetAngularVelocity({0, yawRate, 0});
        // The cast drops any fraction of a frame, whereas KitTrack::Seconds rounds to the nearest
        // one.
        world.StepFrames(static_cast<int>(seconds / KitTrack::kStep));
        return bike->lean;
    }
};

TEST(MotorbikeLean, FollowsTheYawRateAgainstTheDirectionOfTravel) {
    struct Case {
        float forward;  // m/s
        float yawRate;  // rad/s
        float lean;     // degrees
    };
    // At 10 m/s a yaw rate of 0.5 gives -30 degrees, and riding backwards flips the sign. A rate
    // of 1 would double that to 60, but the lean stops at 40. In the last case both signs flip and
    // cancel out.
    for (Case c : {Case{10, 0.5f, -30}, Case{-10, 0.5f, 30}, Case{10, 1, -40}, Case{-10, -1, -40}}) {
        FloatingBike f;
        f.bike->leanDamping = 10;  // settles within a second, before the heading turns far
        const float lean = f.LeanAfter(1, {0, 0, c.forward}, c.yawRate);
        EXPECT_NEAR(lean, c.lean, 0.5f) << c.forward << " " << c.yawRate;
        // The lean shows on the chassis child alone. DeltaAngle turns a reading such as 330 into
        // -30.
        EXPECT_NEAR(DeltaAngle(0, f.chassis->transform().localEulerAngles().z), c.lean, 0.5f);
        EXPECT_NEAR(DeltaAngle(0, f.root->transform().eulerAngles().z), 0, 0.01f);  // the body never rolls
    }
}

TEST(MotorbikeSetUp, FreezesRollAndCapsTheSpin) {
    FloatingBike f;
    f.world.StepFrame();
    EXPECT_TRUE(Has(f.body->constraints(), RigidbodyConstraints::FreezeRotationZ));
    EXPECT_EQ(f.body->maxAngularVelocity(), 2);
    EXPECT_EQ(f.bike->gearSpeeds, (std::vector<float>{0, 25, 50, 75, 100, 210}));
    EXPECT_EQ(f.bike->currentGear, 1);
}

TEST(MotorbikeRide, ReversesUpToAFixedTen) {
    KitTrack track;
    FloatingBike f;
    f.world.StepFrame();
    f.bike->brakeInput = 1;
    // The bike already rolls backwards, so the held brake is taken as reversing.
    f.body->SetVelocity({0, 0, -1});
    f.world.StepFrames(2);
    EXPECT_TRUE(f.bike->reversing);
    EXPECT_EQ(f.bike->speedLimit, 10);
    f.body->SetVelocity({0, 0, -20});
    f.world.StepFrames(3);
    // The limit is in miles per hour and the body's velocity in metres per second: 10 / 2.237 is
    // about 4.47. Three frames are enough to bring 20 m/s down to it.
    EXPECT_NEAR(Magnitude(f.body->velocity()), 10 / 2.237f, 0.1f);
}

// Riding at 25 m/s (56 mph) with a racer 10 m ahead.
struct Slipstream : FloatingBike {
    SceneObject* racer = nullptr;
    Slipstream() {
        bike->enableSlipstream = true;
        // Set far above the 56 mph of the ride so that the speed limit does not hide the push.
        bike->topSpeed = 500;
        World::AwakeBatch batch(world);
        racer = &world.CreateObject("Racer");
        racer->transform().SetPosition({0, 0, 10});
        racer->AddComponent<BoxCollider>().SetSize({2, 2, 4});
        racer->AddComponent<Statistics>().SetEnabled(false);  // a racer's marker without its race
    }
    float SpeedGained(float motor) {
        world.StepFrame();
        bike->motorInput = motor;
        body->SetVelocity({0, 0, 25});
        // Two frames pass before the first reading, so the gain covers just the ten frames after
        // it.
        world.StepFrames(2);
        const float before = body->velocity().z;
        world.StepFrames(10);
        return body->velocity().z - before;
    }
};

// The body's own drag takes 1% a second: 0.05 m/s over the 0.2 s measured.
constexpr float kDragLoss = 25 * 0.01f * 0.2f;

TEST(MotorbikeSlipstream, PushesBehindARacerWithThrottle) {
    Slipstream f;
    // A push of 2.5 m/s² over 0.2 s adds 0.5 m/s, and drag takes 0.05, leaving 0.45. This bike has
    // no wheels, so the throttle itself adds no speed.
    EXPECT_NEAR(f.SpeedGained(1), 2.5f * 0.2f - kDragLoss, 0.01f);
}

TEST(MotorbikeSlipstream, NoPushBehindTheGhostWithoutThrottleOrAlone) {
    {
        Slipstream f;
        // The racer stays in place ahead with its marker; the layer alone makes it a ghost.
        f.racer->SetLayer(Layers::NameToLayer("IgnoreCollision"));
        EXPECT_NEAR(f.SpeedGained(1), -kDragLoss, 0.01f);
    }
    {
        Slipstream f;
        // Coasting without throttle slows the 200 kg body with 250 N: 1.25 m/s² over 0.2 s is 0.25
        // m/s, on top of the drag.
        EXPECT_NEAR(f.SpeedGained(0), -kDragLoss - 250.0f / 200 * 0.2f, 0.01f);  // coasting, no push
    }
    {
        Slipstream f;
        // The bike now carries a racer's marker too, so a search ahead that met its own collider
        // would push it.
        f.bike->gameObject().AddComponent<Statistics>().SetEnabled(false);
        f.racer->SetActive(false);
        EXPECT_NEAR(f.SpeedGained(1), -kDragLoss, 0.01f);  // its own body is no racer ahead
    }
}

TEST(MotorbikeCrash, OneSoundPerContactPointLouderWithSpeed) {
    struct Case {
        float speed;
        float volume;
    };
    // The volume rises in a straight line from 0 at speed 5 to 1 at 100, so 52.5 gives 47.5 / 95 =
    // 0.5. Above 100 it stays at 1.
    for (Case c : {Case{100, 1}, Case{150, 1}, Case{5, 0}, Case{52.5f, 0.5f}}) {
        FloatingBike f;
        auto& sounds = f.world.Spawn<SoundManager>("Sounds");
        f.bike->crashSounds = {AudioClip::Create("Crash", 44100, 1, 44100)};
        f.world.StepFrame();
        // Written after the frame and used before another one runs, so the bike has no chance to
        // work out its own speed in between.
        f.bike->currentSpeed = c.speed;
        Collision hit;
        hit.relativeVelocity = {0, 0, 6};
        // Three contact points should give three sounds. The bike and its world are rebuilt for
        // each case, so the count starts from zero.
        hit.contacts.resize(3);
        f.bike->OnCollisionEnter(hit);
        int played = 0;
        for (AudioSource* s : FindObjectsOfType<AudioSource>())
            if (s->gameObject().name() == "One shot audio") {
                ++played;
                EXPECT_NEAR(s->volume, c.volume, 1e-4f);
            }
        EXPECT_EQ(played, 3) << c.speed;
        (void)sounds;
    }
}

TEST(MotorbikeCrash, SlowImpactsAreSilent) {
    FloatingBike f;
    f.world.Spawn<SoundManager>("Sounds");
    f.bike->crashSounds = {AudioClip::Create("Crash", 100, 1, 44100)};
    f.world.StepFrame();
    Collision hit;
    // Just under 5 m/s, in contrast to the 6 m/s impact that is heard in the test above.
    hit.relativeVelocity = {0, 4.9f, 0};
    hit.contacts.resize(2);
    f.bike->OnCollisionEnter(hit);
    for (AudioSource* s : FindObjectsOfType<AudioSource>()) EXPECT_NE(s->gameObject().name(), "One shot audio");
}

// A bike on two wheels on the test track.
TEST(MotorbikeRide, RidesForwardAndShifts) {
    KitTrack track;
    SceneObject& root = track.world.CreateObject("Bike");
    Motorbike_Controller* made = nullptr;
    {
        World::AwakeBatch batch(track.world);
        root.transform().SetPosition({0, 0.1f, 0});
        auto& body = root.AddComponent<Rigidbody>();
        body.SetMass(250);
        // Two wheels in line cannot hold the body up sideways, so roll is frozen, and yaw as well
        // to keep the ride straight along z.
        body.SetConstraints(RigidbodyConstraints::FreezeRotationZ | RigidbodyConstraints::FreezeRotationY);
        auto& hull = root.AddComponent<BoxCollider>();
        hull.SetSize({0.4f, 0.6f, 1.8f});
        // The box reaches down to 0.5 above the root, higher than the wheel mounts at 0.45, so the
        // bike rests on its wheels.
        hull.SetCenter({0, 0.8f, 0});
        made = &root.AddComponent<Motorbike_Controller>();
        made->centerOfMass = {0, 0.4f, 0};
        made->topSpeed = 60;
        made->controllable = true;
        for (int i = 0; i < 2; ++i) {
            SceneObject& w = root.CreateChild(i == 0 ? "Front" : "Rear");
            w.transform().SetLocalPosition({0, 0.45f, i == 0 ? 0.8f : -0.8f});
            auto& wheel = w.AddComponent<WheelCollider>();
            wheel.radius = 0.35f;
            wheel.suspensionDistance = 0.2f;
            w.AddComponent<Wheels>();
            (i == 0 ? made->frontWheelCollider : made->rearWheelCollider) = wheel;
            (i == 0 ? made->frontWheelTransform : made->rearWheelTransform) =
                root.CreateChild(i == 0 ? "FrontModel" : "RearModel");
        }
    }
    Motorbike_Controller& bike = *made;
    // Gives the bike a second to settle on its suspension. The wheel mass and spring checked next
    // are not set by this test but come from the controller.
    track.Seconds(1);
    EXPECT_EQ(bike.rearWheelCollider->mass, 150);
    EXPECT_EQ(bike.rearWheelCollider->suspensionSpring.spring, 60000);
    bike.motorInput = 1;
    track.Seconds(5);
    EXPECT_GT(root.transform().position().z, 20);
    EXPECT_GE(bike.currentGear, 2);
    // Top speed is set to 60, with 1 allowed for overshoot.
    EXPECT_LE(bike.currentSpeed, 61);
}

}  // namespace
}  // namespace kittest

/*
 * Puts a 1200 kg box on four WheelColliders and checks how it rests, carries load, steers, holds
 * on slopes, drives, brakes and follows changes in mesh ground. WheelTest supplies the ground and
 * the rig, and both must be given the same slope. Tests that need the top speed set rigBody and
 * call Run; the others step the world directly. Torques and steer angles stay on the wheels until
 * they are set again. The friction curve is tested by itself, without a world.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/engine/World.h"
#include <functional>
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/TestWorld.h"

namespace tolvan {
namespace {

using testing::TestWorld;

// Wakes the body in each physics step, so a rig that stands still does so through its wheel forces
// and not because the body has gone to sleep. The body pointer must be set before the first step.
struct KeepAwake : Component {
    Rigidbody* body = nullptr;
    void FixedUpdate() override { body->WakeUp(); }
};

// A box body on four wheels. The wheels' tops sit inside the box, so a wheel that
// saw its own body would never reach the ground.
struct Rig {
    // The pointers are borrowed: body and wheels belong to the rig's object in the test world, and
    // a copy of Rig refers to the same ones.
    Rigidbody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right

    void Brake(float torque) {
        for (auto* w : wheels) w->brakeTorque = torque;
    }
    // Drives the rear pair only; the front wheels just roll along, which DriveTest relies on.
    void Drive(float torque) {
        wheels[2]->motorTorque = torque;
        wheels[3]->motorTorque = torque;
    }
    Vec3 position() const { return body->transform().position(); }
};

class WheelTest : public ::testing::Test {
protected:
    TestWorld world{0.02f};
    static constexpr float kRestHeight = 0.55f;  // wheel top 0.1 below the pivot, half travel, radius 0.35

    // Ground whose top face passes through the origin, tilted by `slope` degrees about X
    // (downhill towards +Z).
    void Ground(float slope = 0) {
        auto& o = world.CreateObject("Ground");
        o.SetTag("Ground");
        Quat q = Euler(slope, 0, 0);
        // The slab is 1 thick, so moving its centre 0.5 along its own down direction keeps the top
        // face through the origin at any tilt.
        o.transform().SetPositionAndRotation(Rotate(q, Vector3::down * 0.5f), q);
        o.AddComponent<BoxCollider>().SetSize({40, 1, 200});
    }

    Rig BuildRig(float slope = 0, bool keepAwake = false) {
        Rig rig;
        auto& car = world.CreateObject("Rig");
        Quat q = Euler(slope, 0, 0);
        // Starts 0.02 above the rest height, measured along the slope's normal, so the rig drops
        // slightly and needs a moment to settle. At rest the box's underside is 0.55 - 0.25 = 0.30
        // above the ground, which leaves the wheels to carry it.
        car.transform().SetPositionAndRotation(Rotate(q, Vector3::up * (kRestHeight + 0.02f)), q);
        car.AddComponent<BoxCollider>().SetSize({1.8f, 0.5f, 4.0f});
        rig.body = &car.AddComponent<Rigidbody>();
        rig.body->SetMass(1200);
        // The order fixes what the indices in Rig::wheels mean: 0 and 1 are the front pair at +Z,
        // 2 and 3 the rear pair. Drive() and the steering test depend on it.
        const Vec3 mounts[4] = {{-0.8f, -0.1f, 1.3f}, {0.8f, -0.1f, 1.3f}, {-0.8f, -0.1f, -1.3f}, {0.8f, -0.1f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            auto& w = car.CreateChild("Wheel" + std::to_string(i));
            w.transform().SetLocalPosition(mounts[i]);
            auto& wc = w.AddComponent<WheelCollider>();
            wc.radius = 0.35f;
            wc.suspensionDistance = 0.2f;
            rig.wheels[static_cast<size_t>(i)] = &wc;
        }
        if (keepAwake) car.AddComponent<KeepAwake>().body = rig.body;
        return rig;
    }

    // Steps `seconds` and returns the fastest the body moved meanwhile.
    float Run(double seconds) {
        float fastest = 0;
        // Adding 0.5 rounds to the nearest step count, so a quotient that lands just under a whole
        // number does not lose a step: 9.0 s gives 450 steps.
        for (int i = 0, n = static_cast<int>(seconds / 0.02 + 0.5); i < n; ++i) {
            world.StepFrame();
            fastest = std::max(fastest, Magnitude(rigBody->velocity()));
        }
        return fastest;
    }
    // BuildRig does not set this. A test must assign it before calling Run, which dereferences it
    // after each step.
    Rigidbody* rigBody = nullptr;
};

TEST(WheelFrictionCurve, RisesToTheExtremumThenSettlesOnTheAsymptote) {
    // The first four numbers are two points of slip and value: the peak at (0.4, 1.0) and the
    // start of the flat part at (0.8, 0.5).
    WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 1.0f);
    // The result is a magnitude: slip of either sign gives the same value.
    EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(5.0f), 0.5f);
    // A straight line from the origin to the peak would give exactly 0.5 at slip 0.2, so the rise
    // has to bulge above it.
    EXPECT_GT(c.Evaluate(0.2f), 0.5f);
    EXPECT_LT(c.Evaluate(0.6f), 1.0f);
    EXPECT_GT(c.Evaluate(0.6f), 0.5f);
}

// The parameter is BuildRig's keepAwake: the rig must stand still both when its body may sleep and
// when it may not.
class RestTest : public WheelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RestTest, ARigOnFlatGroundStaysAtRestForTenSeconds) {
    Ground();
    Rig rig = BuildRig(0, GetParam());
    rigBody = rig.body;
    Run(1.0);
    const Vec3 settled = rig.position();
    EXPECT_NEAR(settled.y, kRestHeight, 0.03f) << "each wheel rests at its target position";
    const float fastest = Run(9.0);
    const Vec3 end = rig.position();
    // Height is flattened to 0 on both sides so that sideways creep is measured alone; the next
    // check covers height.
    EXPECT_LT(Distance(Vec3(end.x, 0, end.z), Vec3(settled.x, 0, settled.z)), 0.003f) << "no creep";
    EXPECT_NEAR(end.y, settled.y, 0.003f);
    EXPECT_LT(fastest, 0.01f) << "no jitter";
    for (auto* w : rig.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->rpm(), 0, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(SleepingOrKeptAwake, RestTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "KeptAwake" : "MaySleep"; });

TEST_F(WheelTest, EveryWheelReportsTheGroundAndCarriesItsShare) {
    Ground();
    Rig rig = BuildRig();
    world.StepSeconds(1.5);
    float sprung = 0, load = 0;
    for (auto* w : rig.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        ASSERT_TRUE(hit.collider);
        EXPECT_EQ(hit.collider->gameObject().tag(), "Ground");
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        sprung += w->sprungMass();
        load += hit.force;
        Vec3 p;
        Quat q;
        w->GetWorldPose(p, q);
        EXPECT_NEAR(p.y, 0.35f, 0.02f) << "the drawn wheel touches the ground";
    }
    EXPECT_NEAR(sprung, 1200.0f, 1.0f);
    // The four ground forces must add up to the weight, 1200 * 9.81 = 11772 N, within about 2.5
    // percent.
    EXPECT_NEAR(load, 1200.0f * 9.81f, 300.0f);
}

TEST_F(WheelTest, TheDrawnWheelTurnsWithEverySteerAngle) {
    Ground();
    Rig rig = BuildRig();
    world.StepSeconds(1.0);
    WheelCollider& w = *rig.wheels[0];
    const Quat body = w.transform().rotation();
    // Back and forth, a repeat, both zeros: each pose is the steer turn of the angle set now.
    for (float angle : {0.0f, 25.0f, 25.0f, -10.0f, 0.0f, -0.0f, 25.0f}) {
        // No step is taken between setting the angle and reading the pose, so GetWorldPose has to
        // use the current angle and not one kept from the last step.
        w.steerAngle = angle;
        Vec3 p;
        Quat q;
        w.GetWorldPose(p, q);
        const Vec3 axle = Rotate(Inverse(body) * q, Vector3::right);  // the spin leaves the axle alone
        // A turn by a about Y takes the right vector to (cos a, 0, -sin a), hence the minus sign.
        // For 25 degrees the axle is about (0.906, 0, -0.423), and atan2(0.423, 0.906) gives 25
        // again once scaled by 57.29578 degrees per radian.
        EXPECT_NEAR(std::atan2(-axle.z, axle.x) * 57.29578f, angle, 0.05f) << "steer " << angle;
    }
}

struct SlopeCase {
    const char* name;
    float brake;
    bool holds;
};

class SlopeTest : public WheelTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, ATenDegreeSlopeIsHeldOnlyUnderBrake) {
    Ground(10);
    // Kept awake, so the braked case has to be held by the wheels and cannot pass by sleeping.
    Rig rig = BuildRig(10, true);
    rigBody = rig.body;
    rig.Brake(GetParam().brake);
    Run(1.0);
    const Vec3 settled = rig.position();
    Run(9.0);
    const float moved = Distance(rig.position(), settled);
    if (GetParam().holds) {
        EXPECT_LT(moved, 0.005f);
        EXPECT_LT(Magnitude(rig.body->velocity()), 0.005f);
    } else {
        // Even without resistance, 9.81 * sin(10) is about 1.7 m/s², or some 85 m in 10 s, so the
        // free rig is still on the slab, which reaches 100 m from the origin.
        EXPECT_GT(moved, 5.0f);
        EXPECT_GT(rig.position().z, settled.z) << "it rolls downhill";
    }
}

INSTANTIATE_TEST_SUITE_P(Brakes, SlopeTest,
                         ::testing::Values(SlopeCase{"Braked", 3000, true}, SlopeCase{"Free", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class DriveTest : public WheelTest, public ::testing::WithParamInterface<float> {};

TEST_P(DriveTest, MotorTorqueDrivesTheRigStraightInItsDirection) {
    const float torque = GetParam();
    Ground();
    Rig rig = BuildRig();
    world.StepSeconds(0.5);
    rig.Drive(torque);
    world.StepSeconds(3.0);
    // Multiplying by the sign lets one set of checks serve both directions: in reverse, velocity
    // and rpm must be negative and the driven wheel's slip positive.
    const float sign = torque > 0 ? 1.0f : -1.0f;
    EXPECT_GT(sign * rig.body->velocity().z, 3.0f);
    EXPECT_LT(std::fabs(rig.position().x), 0.1f);
    EXPECT_GT(sign * rig.wheels[2]->rpm(), 50.0f);
    EXPECT_GT(sign * rig.wheels[0]->rpm(), 50.0f) << "undriven wheels roll along";
    WheelHit hit;
    ASSERT_TRUE(rig.wheels[2]->GetGroundHit(hit));
    EXPECT_LT(sign * hit.forwardSlip, 0.0f) << "a driven wheel slips negative";
}

INSTANTIATE_TEST_SUITE_P(Directions, DriveTest, ::testing::Values(600.0f, -600.0f),
                         [](const auto& info) { return info.param > 0 ? "Forward" : "Reverse"; });

TEST_F(WheelTest, SteeringRightTurnsTheRigRightAndBrakingStopsIt) {
    Ground();
    Rig rig = BuildRig();
    world.StepSeconds(0.5);
    rig.Drive(500);
    world.StepSeconds(2.0);
    // Only the front pair is steered. A positive angle means right, so the heading must gain a +X
    // part; 0.2 is roughly 11.5 degrees.
    rig.wheels[0]->steerAngle = rig.wheels[1]->steerAngle = 20;
    world.StepSeconds(1.5);
    EXPECT_GT(rig.body->transform().forward().x, 0.2f);
    // The motor torque would otherwise stay on and work against the brakes.
    rig.Drive(0);
    rig.Brake(3000);
    world.StepSeconds(4.0);
    EXPECT_LT(Magnitude(rig.body->velocity()), 0.05f);
}

// Wheels find static triangle meshes through a cache of where each mesh has triangles; a
// mesh that appears, moves, changes layer, is switched off or is destroyed must show in the
// wheels' very next hits.
struct MeshChange {
    const char* name;
    float startHeight;  // of a small mesh over the ground under the rig; < 0: none at the start
    float startAside;   // how far to the side of the rig that mesh starts
    // Runs after the rig has settled. It receives the test's own deck pointer, which is null in
    // the case that starts without a deck.
    std::function<void(TestWorld&, SceneObject*&)> change;
    const char* groundAfter;
    float heightAfter;
};

class StaticMeshTest : public WheelTest, public ::testing::WithParamInterface<MeshChange> {};

// Lets the rig stand for a second so the wheels have been querying the meshes, applies one change,
// and two frames later asks the front left wheel which object it touches and at what height.
TEST_P(StaticMeshTest, WheelsSeeTheChangeAtOnce) {
    const MeshChange& c = GetParam();
    auto& ground = world.CreateObject("Ground");
    ground.AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(40, 200, 8, 20));
    SceneObject* deck = nullptr;
    auto makeDeck = [&](float height, float aside) {
        deck = &world.CreateObject("Deck");
        deck->transform().SetPosition({aside, height, 0});
        deck->AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(10, 10, 4, 4));
    };
    if (c.startHeight >= 0) makeDeck(c.startHeight, c.startAside);
    Rig rig = BuildRig(0, true);
    // Replaces the height set by BuildRig. With a deck at 0.05 under the rig it starts at 0.60;
    // with the deck 30 to the side, or with none (-1, raised to 0 by max), it starts at 0.55 over
    // the plain ground.
    rig.body->transform().SetPosition({0, (c.startAside == 0 ? std::max(c.startHeight, 0.0f) : 0.0f) + kRestHeight, 0});
    world.StepSeconds(1.0);
    c.change(world, deck);
    // The change callbacks cannot reach the local makeDeck, so this case is picked out by its
    // name. Renaming it in the table without changing this string would leave the deck out.
    if (std::string(c.name) == "a deck appears") makeDeck(0.05f, 0);
    world.StepFrames(2);
    WheelHit hit;
    ASSERT_TRUE(rig.wheels[0]->GetGroundHit(hit)) << c.name;
    ASSERT_TRUE(hit.collider) << c.name;
    EXPECT_EQ(hit.collider->name(), c.groundAfter) << c.name;
    EXPECT_NEAR(hit.point.y, c.heightAfter, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StaticMeshTest,
    ::testing::Values(
        MeshChange{"a deck appears", -1, 0, [](TestWorld&, SceneObject*&) {}, "Deck", 0.05f},
        MeshChange{"the deck moves up", 0.05f, 0, [](TestWorld&, SceneObject*& d) { d->transform().SetPosition({0, 0.1f, 0}); },
                   "Deck", 0.1f},
        MeshChange{"the deck slides in under the rig", 0.05f, 30,
                   [](TestWorld&, SceneObject*& d) { d->transform().SetPosition({0, 0.05f, 0}); }, "Deck", 0.05f},
        MeshChange{"the deck is switched off", 0.05f, 0,
                   [](TestWorld&, SceneObject*& d) { d->GetComponent<MeshCollider>()->SetEnabled(false); }, "Ground", 0.0f},
        MeshChange{"the deck goes to a layer that collides with nothing", 0.05f, 0,
                   [](TestWorld&, SceneObject*& d) { d->SetLayer(Layers::NameToLayer("IgnoreCollision")); }, "Ground", 0.0f},
        MeshChange{"the deck is destroyed", 0.05f, 0, [](TestWorld& w, SceneObject*& d) { w.Destroy(*d); }, "Ground", 0.0f}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names must not contain spaces, so the readable case names get underscores.
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

}  // namespace
}  // namespace tolvan

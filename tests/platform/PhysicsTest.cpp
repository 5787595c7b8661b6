/*
 * Runs scenes in a simulated world and checks what game code would see: resting heights, contact
 * callbacks, layer filtering, ray and sphere queries, force modes and kinematic motion. The
 * fixture holds the world and its helpers build static floors and moving bodies in it; a test sets
 * up a scene, steps time if it needs to, then reads transforms, velocities, query hits or the
 * counts gathered by a ContactRecorder. Expected values are worked out by hand from 0.02 s steps
 * and from floors whose top lies at y = 0. References returned by the helpers must not be used
 * once the object is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace tolvan {
namespace {

using testing::TestWorld;

// Counts the callbacks that reach the object it sits on. Tests put one on either side of a
// contact, or on parent and child, to see who is told and how often.
struct ContactRecorder : Component {
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    std::vector<std::string> triggerTags;
    Collision firstEnter;
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnter;
        // The tag is stored as a string of its own, so the list can still be read after the other
        // object is gone.
        triggerTags.push_back(other.gameObject().tag());
    }
    void OnTriggerStay(Collider&) override { ++triggerStay; }
    void OnTriggerExit(Collider&) override { ++triggerExit; }
    void OnCollisionEnter(const Collision& c) override {
        // The count is raised after the comparison, so only the first contact is copied. A later
        // bounce adds to the count but leaves firstEnter as it was.
        if (collisionEnter++ == 0) firstEnter = c;
    }
    void OnCollisionStay(const Collision&) override { ++collisionStay; }
    void OnCollisionExit(const Collision&) override { ++collisionExit; }
};

// Frames of exactly one fixed step, so step counts read as time.
class PhysicsTest : public ::testing::Test {
protected:
    // At 0.02 s per frame, 50 frames make one second, and StepSeconds(0.5) covers 25 steps.
    TestWorld world{0.02f};

    // With the default arguments the box is 1 high and centred at -0.5, so its top is at y = 0.
    // Resting heights in the tests are then just half the height of the body. Without a Rigidbody
    // the ground stays static.
    SceneObject& Ground(Vec3 size = {40, 1, 40}, Vec3 position = {0, -0.5f, 0}) {
        auto& o = world.CreateObject("Ground");
        o.SetTag("Ground");
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
    // The defaults give cells 1 m wide, so a body sliding along it crosses a triangle edge at
    // least once a metre. The sheet lies at y = 0 like the top of the box ground.
    SceneObject& MeshGround(float size = 40, int cells = 40) {
        auto& o = world.CreateObject("Road");
        o.SetTag("Road");
        o.AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(size, size, cells, cells));
        return o;
    }
    // A ball at rest on the ground has its centre at y = radius, which is 0.5 by default.
    Rigidbody& Ball(Vec3 position, float radius = 0.5f, float mass = 1.0f) {
        auto& o = world.CreateObject("Ball");
        o.SetTag("Ball");
        o.transform().SetPosition(position);
        o.AddComponent<SphereCollider>().SetRadius(radius);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        return rb;
    }
    Rigidbody& Crate(Vec3 position, Vec3 size = {1, 1, 1}) {
        auto& o = world.CreateObject("Crate");
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o.AddComponent<Rigidbody>();
    }
};

TEST_F(PhysicsTest, ABallFallsAndComesToRestOnABox) {
    Ground();
    Rigidbody& ball = Ball({0, 5, 0});
    // Free fall for 0.5 s covers about 1.2 m and reaches about 4.9 m/s, so the ball should be near
    // y = 3.8. The limits of 4.0 and -3 leave room for the integration method.
    world.StepSeconds(0.5);
    EXPECT_LT(ball.transform().position().y, 4.0f) << "the object follows the body";
    EXPECT_LT(ball.velocity().y, -3.0f);
    world.StepSeconds(3.0);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(ball.velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, ACrateLandsOnATriangleMeshAndSlidesOverItsSeamsWithoutBumps) {
    MeshGround(60, 60);
    Rigidbody& crate = Crate({-20, 1, 0.3f}, {1, 0.5f, 2});
    crate.GetComponent<BoxCollider>()->SetMaterial(PhysicMaterial::Make("Ice", 0, 0));
    // Minimum takes the lower of the two friction values in a contact, so the road's own material
    // cannot slow the crate down.
    crate.GetComponent<BoxCollider>()->material()->frictionCombine = PhysicMaterialCombine::Minimum;
    world.StepSeconds(1.5);
    // Half of the crate's 0.5 height. The slide is only worth measuring from rest, so the test
    // stops here if the landing failed.
    ASSERT_NEAR(crate.transform().position().y, 0.25f, 0.03f) << "landed on the mesh";
    crate.SetVelocity({10, 0, 0});
    // The height limits start outside anything the crate can reach, so the first frame replaces
    // both of them.
    float maxUp = 0, lowest = 10, highest = -10;
    // 150 steps are 3 s, which at 10 m/s carries the crate from x = -20 to about 10, still well
    // inside the mesh edge at 30.
    for (int i = 0; i < 150; ++i) {
        world.StepFrame();
        // The absolute value catches a dip into a seam as well as a hop over it.
        maxUp = std::max(maxUp, std::fabs(crate.velocity().y));
        lowest = std::min(lowest, crate.transform().position().y);
        highest = std::max(highest, crate.transform().position().y);
    }
    EXPECT_GT(crate.transform().position().x, 5.0f) << "it slid across many triangles";
    EXPECT_LT(maxUp, 0.1f);
    EXPECT_LT(highest - lowest, 0.01f);
}

TEST_F(PhysicsTest, TriggerEnterAndExitAreReportedOnceEachToBothSides) {
    auto& gate = world.CreateObject("Gate");
    gate.SetTag("Checkpoint");
    auto& box = gate.AddComponent<BoxCollider>();
    box.SetSize({4, 4, 1});
    box.SetIsTrigger(true);
    auto& gateLog = gate.AddComponent<ContactRecorder>();

    Rigidbody& ball = Ball({0, 0, -4});
    ball.SetUseGravity(false);
    // The gate fills z from -0.5 to 0.5, so a ball of radius 0.5 touches it from z = -1 to z = 1.
    // At 4 m/s that takes 0.5 s, about 25 steps of overlap, and 2.5 s of travel ends near z = 6.
    ball.SetVelocity({0, 0, 4});
    auto& ballLog = ball.gameObject().AddComponent<ContactRecorder>();
    world.StepSeconds(2.5);

    EXPECT_GT(ball.transform().position().z, 4.0f) << "a trigger does not stop the body";
    EXPECT_EQ(ballLog.triggerEnter, 1);
    EXPECT_EQ(ballLog.triggerExit, 1);
    EXPECT_GT(ballLog.triggerStay, 5);
    EXPECT_EQ(ballLog.triggerTags, std::vector<std::string>{"Checkpoint"});
    EXPECT_EQ(gateLog.triggerEnter, 1);
    EXPECT_EQ(gateLog.triggerExit, 1);
    EXPECT_EQ(gateLog.triggerTags, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballLog.collisionEnter, 0);
}

// The ball hangs motionless inside the trigger, so the overlap can end only through its
// destruction. The enter count is checked again at the end to show that removal does not report a
// second entry.
TEST_F(PhysicsTest, ATriggerPartnerDestroyedInsideSendsNoExit) {
    auto& gate = world.CreateObject("Gate");
    auto& box = gate.AddComponent<BoxCollider>();
    box.SetSize({4, 4, 4});
    box.SetIsTrigger(true);
    auto& gateLog = gate.AddComponent<ContactRecorder>();
    Rigidbody& ball = Ball({0, 0, 0});
    ball.SetUseGravity(false);
    world.StepSeconds(0.1);
    // Without a confirmed entry, the missing exit checked below would prove nothing.
    ASSERT_EQ(gateLog.triggerEnter, 1);
    world.Destroy(ball.gameObject());
    world.StepSeconds(0.5);
    EXPECT_EQ(gateLog.triggerExit, 0);
    EXPECT_EQ(gateLog.triggerEnter, 1);
}

TEST_F(PhysicsTest, CollisionEnterCarriesTheOtherSideImpulseAndClosingVelocity) {
    Ground();
    const float mass = 2.0f, drop = 2.0f;  // the ball's bottom starts 2 m up
    // The centre starts at drop plus the radius, 2.5, which leaves the bottom exactly 2 m above
    // the ground.
    Rigidbody& ball = Ball({0, drop + 0.5f, 0}, 0.5f, mass);
    auto& log = ball.gameObject().AddComponent<ContactRecorder>();
    world.StepSeconds(2.0);

    ASSERT_EQ(log.collisionEnter, 1);
    const Collision& c = log.firstEnter;
    ASSERT_TRUE(c.gameObject);
    EXPECT_EQ(c.gameObject->tag(), "Ground");
    EXPECT_FALSE(c.rigidbody) << "the ground is static";
    // Guards the access to the first contact on the next line.
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 0.01f) << "normal points from the ground to the ball";
    // Speed after a free fall from height h is sqrt(2gh), here sqrt(39.24), about 6.26 m/s.
    const float impact = std::sqrt(2 * 9.81f * drop);
    // The ground stands still and the ball moves at -6.26, so ground minus ball is positive.
    EXPECT_NEAR(c.relativeVelocity.y, impact, 0.3f) << "the ground's velocity minus the ball's";
    // Stopping 2 kg at 6.26 m/s takes an impulse of about 12.5. The 25% margin, about 3.1, allows
    // for the solver and for some bounce.
    EXPECT_NEAR(c.impulse.y, mass * impact, 0.25f * mass * impact);
    // The fall lasts about 0.64 s, which leaves some 68 of the 100 steps for resting contact.
    EXPECT_GT(log.collisionStay, 10);
    EXPECT_EQ(log.collisionExit, 0);
}

TEST_F(PhysicsTest, ChildCollidersReportToTheBodysObjectToo) {
    Ground();
    auto& car = world.CreateObject("Car");
    car.transform().SetPosition({0, 2, 0});
    auto& bodyLog = car.AddComponent<ContactRecorder>();
    auto& hull = car.CreateChild("Hull");
    hull.AddComponent<BoxCollider>().SetSize({2, 0.5f, 4});
    auto& hullLog = hull.AddComponent<ContactRecorder>();
    // The body is added after the child's collider exists, so the collider has to be attached to
    // it from a parent that gained its Rigidbody later.
    auto& rb = car.AddComponent<Rigidbody>();
    world.StepSeconds(2.0);
    EXPECT_EQ(hull.GetComponent<BoxCollider>()->attachedRigidbody(), &rb);
    EXPECT_EQ(bodyLog.collisionEnter, 1);
    EXPECT_EQ(hullLog.collisionEnter, 1);
    // The hull sits at the car's origin, so the car rests at half the hull's 0.5 height.
    EXPECT_NEAR(car.transform().position().y, 0.25f, 0.03f);
}

// One row of the layer table: which objects go on the ignoring layer, whether the pair 20 and 21
// is switched off, and the outcome to expect.
struct LayerCase {
    const char* name;
    bool ballOnIgnoreLayer, groundOnIgnoreLayer, ignorePair;
    bool fallsThrough;
};

class LayerMatrixTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrixTest, DecidesWhetherABallLandsOrFallsThrough) {
    const LayerCase& p = GetParam();
    Layers::Define(20, "TestBalls");
    Layers::Define(21, "TestFloors");
    const int ignore = Layers::NameToLayer("IgnoreCollision");
    // A negative index would mean the layer name is unknown, and the SetLayer calls below need a
    // real layer.
    ASSERT_GE(ignore, 0);
    auto& ground = Ground({10, 1, 10});
    Rigidbody& ball = Ball({0, 2, 0});
    // The colliders already exist when the layers change, so the new layers must take effect on
    // them before the first contact.
    ball.gameObject().SetLayer(p.ballOnIgnoreLayer ? ignore : 20);
    ground.SetLayer(p.groundOnIgnoreLayer ? ignore : 21);
    if (p.ignorePair) Physics::IgnoreLayerCollision(20, 21);
    auto& log = ball.gameObject().AddComponent<ContactRecorder>();
    world.StepSeconds(1.5);
    if (p.fallsThrough) {
        // An unhindered fall of 1.5 s covers about 11 m. The floor's underside is at y = -1, so
        // anything below -2 has passed right through.
        EXPECT_LT(ball.transform().position().y, -2.0f);
        EXPECT_EQ(log.collisionEnter, 0);
    } else {
        EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
        EXPECT_EQ(log.collisionEnter, 1);
    }
}

// The label becomes part of the test name, where the test library accepts only letters, digits and
// underscores. The two ignoring rows leave the matrix alone, so they show that the layer is enough
// by itself.
INSTANTIATE_TEST_SUITE_P(Layers, LayerMatrixTest,
                         ::testing::Values(LayerCase{"Collides", false, false, false, false},
                                           LayerCase{"BallIgnoresCollision", true, false, false, true},
                                           LayerCase{"GroundIgnoresCollision", false, true, false, true},
                                           LayerCase{"MatrixSeparatesTheLayers", false, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RaycastReportsDistanceNormalAndTheColliderHit) {
    Ground();
    Rigidbody& crate = Crate({0, 3, 0});
    // A kinematic body does not fall, so the crate's top stays at 3.5, 6.5 m below the ray's start
    // at 10.
    crate.SetIsKinematic(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.collider.get(), crate.GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody.get(), &crate);
    EXPECT_EQ(hit.transform(), &crate.transform());

    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down, 5.0f)) << "too short";
    auto all = Physics::RaycastAll({0, 10, 0}, Vector3::down);
    // The same ray meets the crate at 6.5 m and the ground at 10 m, and the nearer hit has to come
    // first.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_EQ(all[1].collider->gameObject().tag(), "Ground");

    crate.gameObject().SetLayer(Layers::NameToLayer("Ignore Raycast"));
    // No step runs between the layer change and the next ray, so the change is passed on to the
    // physics side by hand.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject().tag(), "Ground") << "the default mask skips Ignore Raycast";
}

TEST_F(PhysicsTest, RaycastSkipsTriggersOnlyWhenAsked) {
    Ground();
    auto& zone = world.CreateObject("Zone");
    zone.transform().SetPosition({0, 2, 0});
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    RaycastHit hit;
    // Both rays use all layers and the same length, so the trigger option alone decides whether
    // the zone or the ground is hit.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider.get(), &box);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().tag(), "Ground");
}

TEST_F(PhysicsTest, RaycastOnATriangleMeshGivesTheTextureCoordinate) {
    auto& road = MeshGround(20, 4);
    // Moving the road keeps world and mesh coordinates apart: a ray at x = 105 must give the
    // texture coordinate for x = 5 on the mesh.
    road.transform().SetPosition({100, 0, 0});
    struct Case {
        float x, z;
    };
    // The points include a corner shared by several triangles (0, 0), a cell border at x = 5 and
    // spots inside cells, since cells are 5 m wide.
    for (Case c : {Case{0, 0}, Case{5, -2.5f}, Case{-7.5f, 9}, Case{3.3f, 3.3f}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({100 + c.x, 5, c.z}, Vector3::down, hit)) << c.x << "," << c.z;
        EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
        // The texture runs from 0 to 1 across 20 m with 0.5 in the middle, so x = 5 gives 0.75 and
        // x = -7.5 gives 0.125.
        EXPECT_NEAR(hit.textureCoord.x, c.x / 20 + 0.5f, 1e-3f);
        EXPECT_NEAR(hit.textureCoord.y, c.z / 20 + 0.5f, 1e-3f);
        EXPECT_GE(hit.triangleIndex, 0);
        // 4 by 4 cells with two triangles each make 32, so the last index is 31.
        EXPECT_LT(hit.triangleIndex, 32);
    }
}

TEST_F(PhysicsTest, SphereCastAndOverlapSphereFindTheBox) {
    Ground();
    Rigidbody& crate = Crate({0, 0.5f, 5});
    crate.SetIsKinematic(true);
    RaycastHit hit;
    // The sphere's lowest point is at y = 0.1, which keeps it off the ground while it sweeps
    // forward.
    ASSERT_TRUE(Physics::SphereCast({0, 0.5f, 0}, 0.4f, Vector3::forward, hit, 10));
    EXPECT_EQ(hit.rigidbody.get(), &crate);
    // The distance is how far the centre travels: the crate's near face is at z = 4.5, less the
    // radius of 0.4.
    EXPECT_NEAR(hit.distance, 4.1f, 0.05f);
    auto near = Physics::OverlapSphere({0, 0.5f, 5.8f}, 0.5f);
    ASSERT_FALSE(near.empty());
    // The overlap sphere reaches back to z = 5.3, inside the crate's far face at 5.5. It also just
    // touches the ground at y = 0, so the test looks for the crate and does not rely on the number
    // of results.
    EXPECT_NE(std::find(near.begin(), near.end(), crate.GetComponent<BoxCollider>()), near.end());
}

// One row of the force table; expectedSpeed is the speed along x after the given number of steps.
struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 amount;
    int steps;
    float expectedSpeed;
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityByMassAndTimeAsTheModeSays) {
    const ForceCase& p = GetParam();
    Rigidbody& crate = Crate({0, 10, 0});
    crate.SetUseGravity(false);
    crate.SetAngularDrag(0);
    crate.SetMass(4);
    world.StepFrame();
    for (int i = 0; i < p.steps; ++i) {
        // Force and Acceleration work over time and are added before each step. The other two
        // change the velocity at once, so they are added only in the first round, and the
        // remaining steps show that the speed then holds.
        if (p.mode == ForceMode::Force || p.mode == ForceMode::Acceleration || i == 0) crate.AddForce(p.amount, p.mode);
        world.StepFrame();
    }
    EXPECT_NEAR(crate.velocity().x, p.expectedSpeed, 1e-3f);
}

// With a mass of 4 and 50 steps making 1 s, Force gives 8 / 4 * 1 = 2 and Acceleration gives 3 * 1
// = 3. Impulse gives 8 / 4 = 2, and VelocityChange gives 5 whatever the mass.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, {8, 0, 0}, 50, 2.0f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, {3, 0, 0}, 50, 3.0f},
                                           ForceCase{"Impulse", ForceMode::Impulse, {8, 0, 0}, 5, 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, {5, 0, 0}, 5, 5.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TeleportingTheTransformMovesTheBodyAndDestroyingItFreesTheSpace) {
    Ground();
    Rigidbody& crate = Crate({0, 0.5f, 0});
    world.StepSeconds(0.5);
    crate.transform().SetPosition({10, 3, 0});
    world.StepFrame();
    // Had the body's old pose won over the transform, x would be back at 0. Height is left
    // unchecked because the crate is already falling again.
    EXPECT_NEAR(crate.transform().position().x, 10.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.rigidbody.get(), &crate);
    world.Destroy(crate.gameObject());
    // The step lets the destruction take effect before the ray is cast. The crate reference must
    // not be used from here on.
    world.StepFrame();
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject().tag(), "Ground");
}

TEST_F(PhysicsTest, AKinematicBodyFollowsMovePositionAndPushesADynamicOne) {
    Ground();
    Rigidbody& pusher = Crate({-3, 0.5f, 0});
    pusher.SetIsKinematic(true);
    Rigidbody& crate = Crate({0, 0.5f, 0});
    world.StepSeconds(0.5);
    for (int i = 0; i < 100; ++i) {
        // Adding to the body's current position moves it 0.05 per step, 2.5 m/s, so 100 steps take
        // it from -3 to 2.
        pusher.MovePosition(pusher.position() + Vec3(0.05f, 0, 0));
        world.StepFrame();
    }
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-3f);
    // The gap between the two boxes is 2 m, closed after about 40 steps. At the end the pusher's
    // front face is at 2.5, so a crate ahead of it must have its centre beyond that.
    EXPECT_GT(crate.transform().position().x, 2.5f);
}

}  // namespace
}  // namespace tolvan

// The wheels' ground rays take their own short way through a static track's triangles; what
// they find must be bit for bit what Bullet's own ray test finds, or seeded races drift.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriangleRay.h"
#include "platform/render/Mesh.h"
#include "support/TestWorld.h"

namespace tolvan {
namespace {

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// Bullet's own test of one triangle, keeping what it reports.
struct BulletTriangle final : btTriangleRaycastCallback {
    BulletTriangle(const btVector3& from, const btVector3& to, unsigned flags) : btTriangleRaycastCallback(from, to, flags) {}
    bool hit = false;
    btScalar fraction = 0;
    btVector3 normal{0, 0, 0};
    btScalar reportHit(const btVector3& n, btScalar f, int, int) override {
        hit = true;
        fraction = f;
        normal = n;
        return f;
    }
};

TEST(TriangleRay, MatchesBulletsOwnTriangleTestBitForBit) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f), share(-0.05f, 1.05f);
    const struct {
        unsigned bulletFlags;
        bt::TriangleRayFlags flags;
    } cases[] = {
        {0, {}},
        {btTriangleRaycastCallback::kF_FilterBackfaces, {true, false}},
        {btTriangleRaycastCallback::kF_KeepUnflippedNormal, {false, true}},
    };
    for (const auto& c : cases) {
        int hits = 0;
        for (int i = 0; i < 20000; ++i) {
            const btVector3 a(coordinate(random), coordinate(random), coordinate(random));
            const btVector3 b(coordinate(random), coordinate(random), coordinate(random));
            const btVector3 d(coordinate(random), coordinate(random), coordinate(random));
            // Aimed at a point near or just past the triangle's edges, where its margin decides.
            const float u = share(random), v = share(random) * (1.0f - u);
            const btVector3 aim = a + (b - a) * u + (d - a) * v;
            const btVector3 from = aim + btVector3(coordinate(random), 3.0f + coordinate(random), coordinate(random));
            const btVector3 to = aim + (aim - from) * (0.1f + share(random));
            const btScalar nearest = i % 3 == 0 ? btScalar(0.6) : btScalar(1);
            btVector3 corners[3] = {a, b, d};
            BulletTriangle bullet(from, to, c.bulletFlags);
            bullet.m_hitFraction = nearest;
            bullet.processTriangle(corners, 0, 0);
            btScalar fraction = -1;
            btVector3 normal(0, 0, 0);
            const bool hit = bt::RayTriangle(from, to, a, b, d, nearest, c.flags, fraction, normal);
            ASSERT_EQ(hit, bullet.hit) << "ray " << i << " flags " << c.bulletFlags;
            if (!hit) continue;
            ++hits;
            ASSERT_EQ(Bits(fraction), Bits(bullet.fraction)) << "ray " << i;
            for (int k = 0; k < 3; ++k) ASSERT_EQ(Bits(normal[k]), Bits(bullet.normal[k])) << "ray " << i;
        }
        EXPECT_GT(hits, 5000) << "the rays should mostly hit, flags " << c.bulletFlags;
    }
}

// A bumpy track mesh, moved off the origin, and a car body parked beside it whose wheels ask.
class WheelGroundTest : public ::testing::Test {
protected:
    testing::TestWorld world{0.02f};
    PhysicsWorld* physics = nullptr;
    Rigidbody* car = nullptr;

    void SetUp() override {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> height(-0.4f, 0.4f);
        auto mesh = Mesh::Plane(60, 60, 24, 24);
        for (Vec3& v : mesh->vertices) v.y += height(random);
        auto& track = world.CreateObject("Track");
        track.transform().SetPosition({3.7f, 0.2f, -1.3f});
        track.AddComponent<MeshCollider>().SetSharedMesh(mesh);
        auto& body = world.CreateObject("Car");
        body.transform().SetPosition({200, 5, 200});
        body.AddComponent<BoxCollider>().SetSize({1.8f, 0.5f, 4});
        car = &body.AddComponent<Rigidbody>();
        car->SetIsKinematic(true);
        world.StepFrames(1);
        physics = &world.System<PhysicsWorld>();
    }

    // Bullet's nearest hit along the ray, from its own walk of the mesh's tree.
    static bool BulletRay(PhysicsWorld& p, Vec3 from, Vec3 to, float& distance, Vec3& normal) {
        btCollisionWorld::ClosestRayResultCallback cb(bt::V(from), bt::V(to));
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        p.bullet().rayTest(bt::V(from), bt::V(to), cb);
        if (!cb.hasHit()) return false;
        distance = cb.m_closestHitFraction * Distance(from, to);
        normal = Normalized(bt::V(cb.m_hitNormalWorld));
        return true;
    }
};

TEST_F(WheelGroundTest, EveryWheelRayFindsWhatBulletsTreeWalkFinds) {
    std::mt19937 random(3);
    // Inside the mesh's rim: a ray down the very border is a case where the two walks differ.
    std::uniform_real_distribution<float> spot(-25.0f, 25.0f), lean(-0.15f, 0.15f), step(-0.6f, 0.6f);
    const uint32_t mask = physics->CollisionMaskOf(0);
    Vec3 centre(spot(random), 0, spot(random));
    int hits = 0;
    for (int s = 0; s < 3000; ++s) {
        // The car wanders, mostly a little a step (its gathered leaves are reused), now and then far.
        centre = s % 50 == 0 ? Vec3(spot(random), 0, spot(random)) : centre + Vec3(step(random), 0, step(random));
        centre = glm::clamp(centre, Vec3(-25, 0, -25), Vec3(25, 0, 25));
        Vec3 from[4], to[4];
        Vec3 lo(1e9f), hi(-1e9f);
        for (int w = 0; w < 4; ++w) {
            Vec3 top = centre + Vec3(w % 2 ? 0.8f : -0.8f, 0.9f, w < 2 ? 1.3f : -1.3f);
            // Some rays straight down, some right through a mesh vertex (where the edge margins meet).
            if (s % 7 == 0) top.x = 3.7f + 2.5f * std::round((top.x - 3.7f) / 2.5f);
            if (s % 7 == 0) top.z = -1.3f + 2.5f * std::round((top.z + 1.3f) / 2.5f);
            const Vec3 down = s % 3 == 0 ? Vec3(0, -1, 0) : Normalized(Vec3(lean(random), -1, lean(random)));
            from[w] = top;
            to[w] = top + down * 1.6f;
            lo = glm::min(lo, glm::min(from[w], to[w]));
            hi = glm::max(hi, glm::max(from[w], to[w]));
        }
        physics->BeginWheelQueries(lo, hi, car);
        for (int w = 0; w < 4; ++w) {
            // Every fifth step one ray reaches outside the box it was asked within.
            const Vec3 end = s % 5 == 0 && w == 3 ? to[w] + Vec3(0, -1.5f, 0) : to[w];
            PhysicsWorld::GroundHit g{};
            const bool hit = physics->CastForWheel(from[w], end, mask, car, g);
            float distance = 0;
            Vec3 normal;
            ASSERT_EQ(hit, BulletRay(*physics, from[w], end, distance, normal)) << "step " << s << " wheel " << w;
            if (!hit) continue;
            ++hits;
            ASSERT_EQ(Bits(g.distance), Bits(distance)) << "step " << s << " wheel " << w;
            for (int k = 0; k < 3; ++k) ASSERT_EQ(Bits(g.normal[k]), Bits(normal[k])) << "step " << s << " wheel " << w;
            EXPECT_EQ(g.collider->name(), "Track");
        }
        physics->EndWheelQueries();
    }
    EXPECT_GT(hits, 10000);
}

}  // namespace
}  // namespace tolvan

#include <gtest/gtest.h>

#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "scenes/PainterPanels.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// The real default car as the showroom shows it: its painted pieces carry mesh colliders
// and nothing else collides.
class LiveryLayout : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    SceneObject* car = nullptr;

    void SetUp() override {
        Resources::Initialise();
        auto definition = Resources::LoadJson("PlayerVehicles/DefaultCar.json");
        ASSERT_TRUE(definition);
        car = &world.CreateObject("Car");
        ASSERT_TRUE(BuildVehicle(*car, *definition));
        for (auto* wheel : car->GetComponentsInChildren<WheelCollider>()) world.DestroyImmediate(*wheel);
        world.DestroyImmediate(*car->GetComponent<Rigidbody>());
        world.DestroyImmediate(*car->GetComponent<BoxCollider>());
        EXPECT_GT(scenes::AddPaintColliders(*car, *definition), 5);
        world.StepFrame();
    }

    // The livery coordinate where a ray from `from` along `along` meets the body.
    Vec2 Hit(Vec3 from, Vec3 along) {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(from, along, hit, 200)) << "missed the car from " << from.x << "," << from.y << "," << from.z;
        EXPECT_TRUE(dynamic_cast<MeshCollider*>(hit.collider.get())) << "hit something that is not a painted piece";
        return hit.textureCoord;
    }
};

struct Zone {
    const char* name;
    Vec3 from, along;
    float uMin, uMax, vMin, vMax;
};

// Each part of the body lands in its own part of the picture: the top in the middle band
// (hood towards the nose, roof behind it), the right side above it, the left below, the
// front before the nose and the back after the tail.
TEST_F(LiveryLayout, EachPartOfTheBodyLandsInItsOwnRegion) {
    const Zone zones[] = {
        {"right side", {5, 0.15f, 0}, {-1, 0, 0}, 0.40f, 0.60f, 0.66f, 0.78f},
        {"left side", {-5, 0.15f, 0}, {1, 0, 0}, 0.40f, 0.60f, 0.22f, 0.34f},
        {"hood", {0, 5, 1.3f}, {0, -1, 0}, 0.15f, 0.40f, 0.45f, 0.55f},
        {"roof", {0, 5, -0.25f}, {0, -1, 0}, 0.45f, 0.65f, 0.45f, 0.55f},
        {"front", {0, 0, 8}, {0, 0, -1}, 0.0f, 0.115f, 0.40f, 0.60f},
        {"back", {0, 0, -8}, {0, 0, 1}, 0.885f, 1.0f, 0.40f, 0.60f},
    };
    for (const Zone& z : zones) {
        const Vec2 uv = Hit(z.from, z.along);
        EXPECT_TRUE(uv.x > z.uMin && uv.x < z.uMax && uv.y > z.vMin && uv.y < z.vMax)
            << z.name << " landed at " << uv.x << ", " << uv.y;
    }
}

// The painter's mirror reflects the canvas about its middle line: a point on the left side
// must be the reflection of its twin on the right, and the hood's centre line lies on it.
TEST_F(LiveryLayout, TheTwoSidesMirrorEachOtherAboutTheMiddle) {
    for (Vec3 p : {Vec3(0, 0.15f, 0), Vec3(0, 0.3f, 1.2f), Vec3(0, 0.05f, -1.4f)}) {
        const Vec2 right = Hit({5, p.y, p.z}, {-1, 0, 0});
        const Vec2 left = Hit({-5, p.y, p.z}, {1, 0, 0});
        EXPECT_NEAR(right.x, left.x, 1e-3f);
        EXPECT_NEAR(right.y - 0.5f, 0.5f - left.y, 1e-3f);
    }
    EXPECT_NEAR(Hit({0, 5, 1.3f}, {0, -1, 0}).y, 0.5f, 1e-3f);
}

// Upright on the car is -v on the right side, +v on the left, +u on the hood (towards the
// screen) and at the front, -u at the back: what the zone buttons' rotations assume.
TEST_F(LiveryLayout, StickersStandUprightTheWayTheZonesTurnThem) {
    EXPECT_LT(Hit({5, 0.3f, 0}, {-1, 0, 0}).y, Hit({5, 0.0f, 0}, {-1, 0, 0}).y);
    EXPECT_GT(Hit({-5, 0.3f, 0}, {1, 0, 0}).y, Hit({-5, 0.0f, 0}, {1, 0, 0}).y);
    EXPECT_GT(Hit({0, 5, 0.9f}, {0, -1, 0}).x, Hit({0, 5, 1.6f}, {0, -1, 0}).x);
    EXPECT_GT(Hit({0, 0.1f, 8}, {0, 0, -1}).x, Hit({0, -0.1f, 8}, {0, 0, -1}).x);
    EXPECT_LT(Hit({0, 0.1f, -8}, {0, 0, 1}).x, Hit({0, -0.1f, -8}, {0, 0, 1}).x);
    // Towards the front on the right side is -u, the viewer's right there.
    EXPECT_LT(Hit({5, 0.15f, 1}, {-1, 0, 0}).x, Hit({5, 0.15f, 0}, {-1, 0, 0}).x);
}

}  // namespace

// The city as shipped: what its description builds, and a car that drives round it.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "online/CarMeeting.h"
#include "online/FreeRoamManager.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "race/MinimapFollowTarget.h"
#include "race/WaypointCircuit.h"
#include "scenes/Autopilot.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/RaceHud.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"
#include "world/FakeDome.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Loads the city offline for each test and checks it in two ways: by inspecting the objects that
// the scene built, and by casting rays or driving through it. The fixture steps one frame before
// it fetches the manager, so the tests see the city after its first frame. The stillness check and
// the autopilot run step that world further, while the others read it as it stands.
class FreeRoamCity : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool once = [] {
            scenes::RegisterAll();
            return true;
        }();
        (void)once;
        Vrak::Keys::Set(Vrak::Keys::kMultiplayer, 0);
        world.LoadSceneNow(scenes::kFreeRoamScene);
        world.StepFrame();
        manager = world.FindObjectOfType<FreeRoamManager>();
        ASSERT_TRUE(manager);
    }
    // Counts mesh renderers, not whole objects, and matches any part of the name, so an object
    // named "Building 12" would count for "Building".
    int CountNamed(const std::string& part) {
        int n = 0;
        for (auto* r : world.FindObjectsOfType<MeshRenderer>(true))
            if (r->gameObject().name().find(part) != std::string::npos) ++n;
        return n;
    }
    TestWorld world{1.0f / 60.0f};
    FreeRoamManager* manager = nullptr;
};

TEST_F(FreeRoamCity, HoldsBuildingsSquaresRampsLightsAndEverythingTheSessionNeeds) {
    EXPECT_GT(CountNamed("Building"), 40);
    EXPECT_EQ(CountNamed("Square"), 3);
    EXPECT_EQ(CountNamed("Ramp"), 3);
    EXPECT_EQ(CountNamed("Lamp Post"), 36);
    EXPECT_EQ(manager->SinglePlayerSpawn.size(), 5u);
    EXPECT_EQ(manager->MultiPlayerSpawn.size(), 10u);
    ASSERT_EQ(manager->RandomObjects.size(), 4u);
    for (auto& group : manager->RandomObjects) EXPECT_FALSE(group->activeSelf()) << "lit only at night";
    EXPECT_TRUE(manager->GetComponent<CarMeeting>());
    EXPECT_EQ(manager->GetComponent<CarMeeting>()->RaceScenes, scenes::TrackScenes());
    EXPECT_EQ(manager->racerName, "Markers/RacerName");
    EXPECT_TRUE(World::HasTemplate(manager->racerName));
    EXPECT_TRUE(World::HasTemplate(manager->OthersPointer));
    EXPECT_TRUE(manager->MiniMapCam && manager->MiniMapObj && manager->MiniMapTexture);
    EXPECT_FALSE(manager->RefCam) << "the mirror goes with the reflection option off";
    EXPECT_EQ(manager->menuScene, "CarMenu");
    // The map pointers' layer: the minimap camera draws it, no camera of the world view does.
    const Camera* map = manager->MiniMapCam->GetComponent<Camera>();
    ASSERT_NE(map, nullptr);
    // One comparison covers both halves of the rule: the layer must be on for the map camera and
    // off for every other camera found.
    for (Camera* camera : world.FindObjectsOfType<Camera>(true))
        EXPECT_EQ(camera->RendersLayer(scenes::kMinimapLayer), camera == map) << camera->name();
}

TEST_F(FreeRoamCity, TheCityStandsStill) {
    std::vector<std::pair<SceneObject*, Vec3>> placed;
    // Renderers under a Rigidbody are left out below, since physics may move them.
    for (auto* r : world.FindObjectsOfType<MeshRenderer>(true))
        // The far hills' dome travels with the camera, as the sky does.
        if (!r->GetComponentInParent<Rigidbody>() && !r->GetComponent<FakeDome>())
            placed.emplace_back(&r->gameObject(), r->transform().position());
    world.StepSeconds(2);
    for (auto& [object, at] : placed) EXPECT_NEAR(Distance(object->transform().position(), at), 0, 1e-4f) << object->name();
}

TEST_F(FreeRoamCity, EverySpawnPointStandsOnTheRoadWithRoomForACar) {
    for (const auto* list : {&manager->SinglePlayerSpawn, &manager->MultiPlayerSpawn})
        for (const auto& point : *list) {
            const Vec3 at = point->transform().position();
            int ground = 0;
            // Looks at every collider in the column, not just the first, so a prop above the road
            // fails the height check even with good ground under it.
            for (const RaycastHit& hit : Physics::RaycastAll(at + Vec3(0, 60, 0), Vector3::down, 80)) {
                if (hit.rigidbody) continue;  // the car spawned here
                EXPECT_NEAR(hit.point.y, 0, 0.05f) << "something stands on " << at.x << " " << at.z;
                ++ground;
            }
            // A column with no hits would pass the loop above without a single check, so at least
            // one ground hit is required.
            EXPECT_GE(ground, 1);
        }
}

TEST_F(FreeRoamCity, TheAutopilotDrivesRoundTheLoopWithoutLeavingTheRoad) {
    ASSERT_TRUE(manager->PlayerCar);
    SceneObject* loop = world.Find(scenes::kFreeRoamLoop);
    ASSERT_TRUE(loop);
    // The ring alone: lane traffic, spawned cars and a chase would only slow the run.
    for (const char* name : {"Traffic", "Traffic Spawns", "PoliceManager"})
        if (SceneObject* o = world.Find(name)) o->SetActive(false);
    auto& pilot = manager->PlayerCar->AddComponent<scenes::Autopilot>();
    pilot.straightSpeed = 90;
    pilot.loopCornerSpeed = 45;
    // The pilot gets a copy of the waypoint positions, in the circuit's own order.
    for (const auto& node : loop->GetComponent<Vrak::WaypointCircuit>()->waypointList.items)
        pilot.loop.push_back(node->transform().position());
    float farthestOff = 0;
    Vec3 last = manager->PlayerCar->transform().position();
    float driven = 0;
    for (int s = 0; s < 90; ++s) {
        world.StepSeconds(1);
        const Vec3 at = manager->PlayerCar->transform().position();
        // Adds straight lines between one-second samples, so cut corners make the sum slightly
        // shorter than the real path. Passing 1500 m in 90 s takes an average of about 60 km/h.
        driven += Distance(at, last);
        last = at;
        // The ring road's centre line is 204 m out on every side.
        const float off = std::abs(std::max(std::abs(at.x), std::abs(at.z)) - 204);
        // The larger of |x| and |z| measures how far out the car is on a square ring. At (204, 50)
        // the error is 0; at (190, 100) it is 14, which would fail the limit of 12. Keeping the
        // maximum means one bad sample is enough to fail.
        farthestOff = std::max(farthestOff, off);
    }
    EXPECT_GT(driven, 1500) << "a whole lap of the ring is about 1700 m";
    EXPECT_LT(farthestOff, 12) << "metres from the ring road's centre line";
}

}  // namespace

namespace {

// Driving off the city meets its boundary wall in every direction, not an endless plain.
TEST_F(FreeRoamCity, AWallRoundTheCityKeepsTheCarsIn) {
    // The four sides and two opposite corners, each of length 1, so that the ray's distances are
    // in metres.
    const Vec3 ways[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0.7071f, 0, 0.7071f}, {-0.7071f, 0, -0.7071f}};
    for (Vec3 way : ways) {
        // From the ring road's outer edge, low, outward: the first thing met is the wall.
        RaycastHit hit;
        // On a diagonal, 340 * 0.7071 is about 240 on each axis, so every ray starts about 36 m
        // outside the ring road's centre line.
        const float from = std::fabs(way.x) > 0.9f || std::fabs(way.z) > 0.9f ? 240.0f : 340.0f;  // past the lamps
        // The ray reaches much farther than the 200 m allowed below, so a wall standing too far
        // out is reported by its distance and not as a miss.
        ASSERT_TRUE(Physics::Raycast(way * from + Vec3(0, 1, 0), way, hit, 2000)) << way.x << "," << way.z;
        ASSERT_TRUE(hit.collider);
        EXPECT_NE(hit.collider->gameObject().name().find("Wall"), std::string::npos) << hit.collider->gameObject().name();
        EXPECT_LT(hit.distance, 200) << "the city ends close to its ring road";
    }
}

}  // namespace

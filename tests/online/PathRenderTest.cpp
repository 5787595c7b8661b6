// The guide line and its agent seam: the navigation agent answers where the scene has a
// mesh, its fallback where it has none, and a target with no way keeps the lines drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "online/PathRender.h"
#include "platform/physics/NavMeshAgent.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// Answers with a fixed way, or none once told.
class FixedAgent : public GuideAgent {
public:
    std::vector<Vec3> way;
    int asked = 0;
    std::vector<Vec3> Corners(Vec3, Vec3) override {
        ++asked;
        return way;
    }
};

TEST(GuideLine, ATargetWithNoWayKeepsTheLinesAndTheMeshlessSceneAsksTheFallback) {
    Log::SetQuiet(true);
    tolvan::testing::TestWorld world;
    SceneObject& car = world.CreateObject("Car");
    SceneObject& target = world.CreateObject("Target");
    target.transform().SetPosition({50, 0, 0});
    SceneObject& guide = world.CreateObject("Guide");
    auto& path = guide.AddComponent<PathRender>();
    path.Car = car;
    path.Target = target;
    path.lr = guide.CreateChild("World Line").AddComponent<LineRenderer>();
    path.lrMiniMap = guide.CreateChild("Minimap Line").AddComponent<LineRenderer>();
    auto roads = std::make_shared<FixedAgent>();
    roads->way = {{0, 0, 0}, {25, 0, 10}, {50, 0, 0}};
    auto agent = std::make_shared<NavMeshGuideAgent>();
    agent->agent = guide.CreateChild("Agent").AddComponent<NavMeshAgent>();
    agent->fallback = roads;
    path.Agent = agent;

    world.StepFrame();
    EXPECT_EQ(roads->asked, 1) << "no mesh in the scene: the road graph answers";
    ASSERT_EQ(path.lr->positions(), roads->way);
    EXPECT_EQ(path.lrMiniMap->positions(), roads->way);

    roads->way.clear();
    world.StepFrame();
    EXPECT_TRUE(PathRender::path.empty());
    EXPECT_EQ(path.lr->positionCount(), 3) << "the last way stays drawn";
    EXPECT_EQ(path.lrMiniMap->positionCount(), 3);
    Log::SetQuiet(false);
}

}  // namespace

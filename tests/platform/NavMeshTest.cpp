#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/physics/NavMesh.h"
#include "platform/physics/NavMeshAgent.h"
#include "support/BlockGrid.h"
#include "support/TestWorld.h"

namespace tolvan {
namespace {

using testing::BlockGrid;
using testing::TestWorld;

TEST(NavMesh, BuildsOverTheStreetsAndNotOnTheBlocks) {
    TestWorld world;
    BlockGrid grid(world);
    ASSERT_NE(grid.surface->navMesh, nullptr);
    NavMesh& mesh = *grid.surface->navMesh;
    EXPECT_GT(mesh.polygonCount(), 4);
    Vec3 onMesh;
    ASSERT_TRUE(mesh.SamplePosition({BlockGrid::Street(1), 0, 0}, 1, onMesh));
    EXPECT_NEAR(onMesh.y, 0, 0.3f);
    // The middle of a block and its roof are out of reach.
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 1, onMesh) && onMesh.y < 1);
    EXPECT_FALSE(mesh.SamplePosition({0, 12, 0}, 1, onMesh));
}

TEST(NavMesh, PathGoesRoundABlockAndKeepsClearOfIt) {
    TestWorld world;
    BlockGrid grid(world);
    NavMesh& mesh = *grid.surface->navMesh;
    // From the street west of the middle block to the one east of it.
    const Vec3 from{BlockGrid::Street(1), 0, 0}, to{BlockGrid::Street(2), 0, 0};
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh.FindPath(from, to, corners));
    ASSERT_GE(corners.size(), 3u);  // it has to turn a corner
    EXPECT_NEAR(Distance(corners.front(), from), 0, 0.5f);
    EXPECT_NEAR(Distance(corners.back(), to), 0, 0.5f);
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) {
        EXPECT_FALSE(grid.Crosses(corners[i - 1], corners[i], 1.0f)) << "leg " << i;
        length += Distance(corners[i - 1], corners[i]);
    }
    // Round one side of the 24 m block: up to its edge, across and back.
    EXPECT_GT(length, BlockGrid::kBlock + BlockGrid::kStreet);
    EXPECT_LT(length, 2 * (BlockGrid::kBlock + BlockGrid::kStreet) + 10);
}

TEST(NavMesh, RefusesBadTrianglesAndEmptyAreas) {
    EXPECT_EQ(NavMesh::Build({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}, Bounds({0, 0, 0}, {10, 10, 10})), nullptr);
    EXPECT_EQ(NavMesh::Build({}, {}, Bounds({0, 0, 0}, {10, 10, 10})), nullptr);
    // A floor outside the area counts for nothing.
    EXPECT_EQ(NavMesh::Build({{100, 0, 100}, {120, 0, 100}, {100, 0, 120}}, {0, 1, 2}, Bounds({0, 0, 0}, {10, 10, 10})), nullptr);
}

TEST(NavMeshAgent, DesiredVelocityLeadsToTheNextCornerAtItsSpeed) {
    TestWorld world;
    BlockGrid grid(world);
    auto& agentObject = world.CreateObject("Agent");
    agentObject.transform().SetPosition({BlockGrid::Street(1), 0, 0});
    auto& agent = agentObject.AddComponent<NavMeshAgent>();
    agent.speed = 1;
    world.StepFrame();
    EXPECT_EQ(agent.desiredVelocity(), Vec3(0, 0, 0));  // no destination yet
    EXPECT_TRUE(agent.SetDestination({BlockGrid::Street(2), 0, 0}));
    const auto& corners = agent.corners();
    ASSERT_GE(corners.size(), 3u);
    const Vec3 v = agent.desiredVelocity();
    EXPECT_NEAR(glm::length(v), 1, 1e-4f);
    EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(corners[1] - corners[0])), 0.99f);
    // Moved anywhere, it answers from there at once.
    agentObject.transform().SetPosition({BlockGrid::Street(2), 0, BlockGrid::Street(2) - 3});
    EXPECT_LT(agent.desiredVelocity().z, -0.9f);
    // A destination inside a block is refused; the agent then heads for the reachable point nearest it.
    EXPECT_FALSE(agent.SetDestination({0, 30, 0}));
}

}  // namespace
}  // namespace tolvan

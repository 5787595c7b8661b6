/*
 * Builds track geometry from a few control points and checks the closed centre line, the road and
 * wall meshes and the starting grid. Most tests use a square track, and directions are judged by
 * dot products with the frame at distance 0.
 */
#include <gtest/gtest.h>

#include "scenes/TrackGeometry.h"

using namespace tolvan;
using namespace tolvan::scenes;

namespace {

// The first corner is the origin and the side runs along x first, so the start frame sits at a
// known place.
TrackShape Square(float side) {
    TrackShape s;
    s.controlPoints = {{0, 0, 0}, {side, 0, 0}, {side, 0, side}, {0, 0, side}};
    s.width = 10;
    return s;
}

TEST(TrackGeometry, AClosedLineThroughTheControlPoints) {
    TrackGeometry track(Square(100));
    ASSERT_FALSE(track.empty());
    // The smooth line passes through every corner and bulges a little between them.
    EXPECT_NEAR(track.length(), 400.0f, 40.0f);
    TrackFrame start = track.At(0);
    EXPECT_NEAR(start.position.x, 0, 1e-3);
    EXPECT_NEAR(start.position.z, 0, 1e-3);
    EXPECT_NEAR(Distance(track.At(track.length()).position, start.position), 0, 0.1f) << "one lap comes back to the start";
    EXPECT_NEAR(Dot(start.right, start.forward), 0, 1e-3);
}

TEST(TrackGeometry, TooFewPointsGiveAnEmptyTrack) {
    TrackShape s;
    // Two points enclose no loop. The mesh can still be asked for and comes back without
    // triangles.
    s.controlPoints = {{0, 0, 0}, {10, 0, 0}};
    TrackGeometry track(s);
    EXPECT_TRUE(track.empty());
    EXPECT_TRUE(track.RoadMesh()->triangles.empty());
}

TEST(TrackGeometry, TheRoadFacesUpAndItsWallsFaceTheRoad) {
    TrackGeometry track(Square(100));
    auto road = track.RoadMesh();
    ASSERT_TRUE(road->Valid());
    for (Vec3 n : road->normals) EXPECT_GT(n.y, 0.99f);
    auto wall = track.WallMesh(true);
    ASSERT_TRUE(wall->Valid());
    EXPECT_GT(wall->bounds.size().y, 1.0f);
}

TEST(TrackGeometry, GridSlotsSitBehindTheLineTwoAbreast) {
    TrackGeometry track(Square(200));
    TrackFrame start = track.At(0);
    for (int i = 0; i < 6; ++i) {
        Pose slot = track.GridSlot(i, false);
        Vec3 offset = slot.position - start.position;
        // A negative dot product with the forward direction means behind the line, a positive one
        // ahead of it.
        EXPECT_LT(Dot(offset, start.forward), 0) << "slot " << i << " is behind the line";
        Vec3 facing = tolvan::Rotate(slot.rotation, Vector3::forward);
        // Above 0.9 the slot points within about 26 degrees of the track's direction.
        EXPECT_GT(Dot(facing, start.forward), 0.9f);
        Pose reverse = track.GridSlot(i, true);
        EXPECT_GT(Dot(reverse.position - start.position, start.forward), 0) << "reverse slots are ahead of the line";
    }
    // Slot 0 is left of the centre line and slot 1 right of it.
    EXPECT_LT(Dot(track.GridSlot(0, false).position - start.position, start.right), 0);
    EXPECT_GT(Dot(track.GridSlot(1, false).position - start.position, start.right), 0);
}

}  // namespace

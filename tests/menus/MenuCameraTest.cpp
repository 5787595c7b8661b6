/*
 * Feeds made-up touches to a menu camera, one simulated frame at a time, and checks how it turns
 * and zooms. The fixture clears the touch state, puts a pivot one unit above the origin and steps
 * a frame, so each test starts with the camera's set-up done. Tests compare velX and velY, which
 * hold the wanted angles at once, with x and y, which follow them over time.
 */
#include <gtest/gtest.h>

#include "menus/MenuCamera.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;

class MenuCameraTest : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    Vrak::MenuCamera* cam = nullptr;
    // A reference, not a copy: touches written here are the ones the camera reads, and without the
    // two resets they would carry over into the next test.
    InputState& in = Input::state();

    void SetUp() override {
        in.Reset();
        SceneObject& pivot = world.CreateObject("Pivot");
        pivot.transform().SetPosition({0, 1, 0});
        cam = &world.Spawn<Vrak::MenuCamera>("Camera");
        cam->target = pivot;
        world.StepFrame();  // the first frame's set-up
    }
    void TearDown() override { in.Reset(); }

    // One finger moving right by dx pixels per frame.
    void DragOneFinger(int frames, float dx) {
        in.BeginTouch(0, {100, 100});
        world.StepFrame();
        for (int k = 1; k <= frames; ++k) {
            // Positions count from the start at 100, so with dx 10 the frames see 110, 120, 130: a
            // steady 10 pixels each.
            in.MoveTouch(0, {100 + dx * static_cast<float>(k), 100});
            world.StepFrame();
        }
        in.EndTouch(0);
        world.StepFrame();
    }
};

TEST_F(MenuCameraTest, StartsSwingingTowardItsOpeningView) {
    EXPECT_FLOAT_EQ(cam->velX, -50);
    EXPECT_FLOAT_EQ(cam->velY, 7);
    EXPECT_LT(cam->x, 0);
    EXPECT_GT(cam->x, -50);
    world.StepSeconds(10);
    EXPECT_NEAR(cam->x, -50, 0.1f);
    EXPECT_NEAR(cam->y, 7, 0.1f);
    const Vec3 offset = cam->transform().position() - Vec3(0, 1, 0);
    EXPECT_NEAR(glm::length(offset), cam->distance, 1e-3f) << "it keeps its distance from the point";
}

TEST_F(MenuCameraTest, OnlyOneFingerOverTheDragAreaTurnsIt) {
    cam->MouseOverRectTransform(false);
    float before = cam->velX;
    DragOneFinger(5, 10);
    EXPECT_FLOAT_EQ(cam->velX, before) << "outside the drag area nothing turns";

    cam->MouseOverRectTransform(true);
    in.BeginTouch(0, {100, 100});
    in.BeginTouch(1, {300, 100});
    world.StepFrame();
    // Both fingers move 20 pixels right, so the gap stays 200 and no pinch is mixed into the
    // check.
    in.MoveTouch(0, {120, 100});
    in.MoveTouch(1, {320, 100});
    world.StepFrame();
    in.EndTouch(0);
    in.EndTouch(1);
    world.StepFrame();
    EXPECT_FLOAT_EQ(cam->velX, before) << "two fingers do not turn it";

    DragOneFinger(5, 10);
    EXPECT_GT(cam->velX, before);
}

TEST_F(MenuCameraTest, PinchingZoomsByAtMostOneStepAndStaysInRange) {
    cam->MouseOverRectTransform(false);  // zoom works anywhere
    const float before = cam->newDistance;
    in.BeginTouch(0, {100, 100});
    in.BeginTouch(1, {300, 100});
    world.StepFrame();
    in.MoveTouch(0, {60, 100});  // spread by 80 pixels: clamped to 4
    in.MoveTouch(1, {340, 100});
    world.StepFrame();
    // The gap grew from 200 to 280; a clamped 4 giving 3.2 makes 0.8 of distance per unit.
    EXPECT_NEAR(cam->newDistance, before - 3.2f, 1e-4f);
    // The first pass repeats the positions already held; each later one widens the gap by 20, well
    // past the clamp.
    for (int k = 0; k < 40; ++k) {
        in.MoveTouch(0, {60.0f - 10 * static_cast<float>(k), 100});
        in.MoveTouch(1, {340.0f + 10 * static_cast<float>(k), 100});
        world.StepFrame();
    }
    EXPECT_FLOAT_EQ(cam->newDistance, cam->distanceMin);
    in.EndTouch(0);
    in.EndTouch(1);
}

TEST_F(MenuCameraTest, PitchNeverLeavesItsLimits) {
    // 300 is less than a full turn, so nothing is taken off and it is cut to yMaxLimit.
    cam->SetValues(30, 300);
    world.StepSeconds(8);
    EXPECT_LE(cam->y, cam->yMaxLimit);
    EXPECT_FLOAT_EQ(cam->velY, cam->yMaxLimit);
    cam->SetValues(30, 400);  // taken as 40 by the one-turn correction
    world.StepFrame();
    EXPECT_FLOAT_EQ(cam->velY, 40);
    cam->SetValues(30, -90);
    world.StepSeconds(8);
    EXPECT_GE(cam->y, cam->yMinLimit);
    // Limits of 400 are wider than both inputs, so only the turn correction shows: -370 + 360 =
    // -10.
    EXPECT_FLOAT_EQ(Vrak::MenuCamera::ClampAngle(-370, -400, 400), -10);
    EXPECT_FLOAT_EQ(Vrak::MenuCamera::ClampAngle(370, -400, 400), 10);
}

}  // namespace

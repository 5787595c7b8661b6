/*
 * Steps a small test world frame by frame to check the showroom's viewer controls, camera dragging
 * and dressing components. Input is fed through one shared state object, so a press, a move and a
 * release each need a frame of their own to be seen, and the tests that use input reset it. The
 * checks compare positions, angles, textures or an object's survival after a known number of
 * frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "garage/CarContainerAnimation.h"
#include "garage/DetailsBehaviour.h"
#include "garage/ModelViewControls.h"
#include "garage/SpriteMaterialMaker.h"
#include "garage/ViewDrag.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Texture2D.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

TEST(ModelViewControls, ClampAngleWrapsOnceThenClampsLowerBoundFirst) {
    struct Row {
        float angle, min, max, expected;
    };
    // One turn at most is taken off or added, and only beyond 360 either way: -400 becomes -40,
    // 800 becomes 440 and not 80, while 360 and -360 stay as they are. The clamp follows, so 100
    // in [0, 90] gives 90.
    for (Row r : {Row{-400, -360, 360, -40}, Row{400, 0, 90, 40}, Row{15, 0, 90, 15}, Row{100, 0, 90, 90},
                  Row{-10, 0, 90, 0}, Row{360, 0, 360, 360}, Row{-360, -360, 0, -360}, Row{800, 0, 720, 440},
                  // bounds the wrong way round: the lower bound wins below it, the upper above
                  Row{5, 9, 6, 9}, Row{7, 9, 6, 9}, Row{10, 9, 6, 6}})
        EXPECT_FLOAT_EQ(ModelViewControls::ClampAngle(r.angle, r.min, r.max), r.expected)
            << r.angle << " in [" << r.min << ", " << r.max << "]";
}

class ModelViewer : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    ModelViewControls* controls = nullptr;
    SceneObject* pivot = nullptr;
    SceneObject* cam = nullptr;

    void SetUp() override {
        // The input state outlives a single test, so it is cleared before and after to keep a held
        // axis from turning the next test's pivot.
        Input::state().Reset();
        pivot = &world.CreateObject("Pivot");
        cam = &world.CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -3});
        controls = &world.CreateObject("Viewer").AddComponent<ModelViewControls>();
        controls->targetObject = *pivot;
        controls->camObject = *cam;
    }
    void TearDown() override { Input::state().Reset(); }
};

TEST_F(ModelViewer, DefaultBoundsHoldTheDistanceSteady) {
    EXPECT_LT(controls->minDistance, controls->maxDistance);
    // Two frames let the controls settle before sampling. The samples are compared with the first
    // one, so no particular distance is demanded, only that it stops changing.
    world.StepFrames(2);
    std::vector<float> aims;
    for (int k = 0; k < 6; ++k) {
        world.StepFrame();
        aims.push_back(controls->desiredDistance);
    }
    for (float a : aims) EXPECT_FLOAT_EQ(a, aims.front());
}

TEST_F(ModelViewer, BoundsSetTheWrongWayRoundDoNotMakeTheDistanceJump) {
    controls->minDistance = 9;
    controls->maxDistance = 6;
    // 7 lies between the crossed bounds. Clamping it to 9 or to 6 would move the camera, possibly
    // back and forth between frames, so the value has to stay untouched.
    controls->desiredDistance = 7;
    world.StepFrame();
    EXPECT_FLOAT_EQ(controls->currentDistance, 7);
    for (int k = 0; k < 4; ++k) {
        world.StepFrame();
        EXPECT_FLOAT_EQ(controls->desiredDistance, 7);
    }
}

TEST_F(ModelViewer, TheAxesTurnThePivotWithinThePitchLimitsAndTheCameraFollows) {
    world.StepFrame();
    ASSERT_TRUE(Input::state().SetAxis("Vertical", 1));
    ASSERT_TRUE(Input::state().SetAxis("Horizontal", 1));
    // Long enough for the pitch to run into its limit of 90; the yaw has no such check, only its
    // sign.
    world.StepFrames(100);
    EXPECT_FLOAT_EQ(controls->yDeg, 90) << "the pitch stops at its upper limit";
    EXPECT_LT(controls->xDeg, 0) << "the horizontal axis turns the other way";
    const Quat aimed = Euler(controls->yDeg, controls->xDeg, 0);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(pivot->transform().rotation(), aimed)), 1.0f, 1e-4f);
    Input::state().SetAxis("Vertical", 0);
    Input::state().SetAxis("Horizontal", 0);
    // With the axes released the goal stands still and the camera has time to close in on it. The
    // goal lies currentDistance behind the pivot along the view direction.
    world.StepFrames(200);
    const Vec3 goal = pivot->transform().position() - Rotate(controls->rotation, Vector3::forward) * controls->currentDistance;
    EXPECT_LT(Magnitude(cam->transform().position() - goal), 0.05f);
}

TEST_F(ModelViewer, TheWheelZoomsWithinItsRangeClampedBeforeTheChange) {
    world.StepFrame();
    // Out of range on purpose: the next frame must pull 10 down to the upper limit of 4, which
    // puts the wheel test right at the edge.
    controls->Zoom = 10;
    world.StepFrame();
    EXPECT_FLOAT_EQ(controls->Zoom, 4);
    Input::state().ScrollMouse(-1);
    world.StepFrame();
    EXPECT_GT(controls->Zoom, 4) << "the wheel's change comes after the clamp";
    world.StepFrame();
    EXPECT_FLOAT_EQ(controls->Zoom, 4);
}

TEST(ViewDrag, DraggingPansOnTheCamerasHeight) {
    tolvan::testing::TestWorld world;
    Input::state().Reset();
    SceneObject& rig = world.CreateObject("Main Camera");
    rig.SetTag("MainCamera");
    // Pitched by 90 degrees, the camera looks straight down, so a drag across the screen should
    // move it over the ground in x and z.
    rig.transform().SetPositionAndRotation({0, 10, 0}, Euler(90, 0, 0));
    auto& camera = rig.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5;
    auto& drag = rig.AddComponent<ViewDrag>();
    world.StepFrame();
    Input::state().SetMousePosition({100, 100});
    Input::state().PressMouseButton(0);
    // This frame sees the press at the starting point, so the following move is measured from
    // there.
    world.StepFrame();
    Input::state().SetMousePosition({300, 100});
    world.StepFrame();
    const Vec3 moved = rig.transform().position() - Vec3(0, 10, 0);
    EXPECT_FLOAT_EQ(moved.y, 0) << "y becomes z: the height stays";
    EXPECT_NE(moved.x, 0);
    const Vec3 plain = moved;
    drag.invert = true;
    // The first drag has to end, and a frame has to see that, before the rig goes back to its
    // start. The same 200 pixel move then gives a second result that can be compared with the
    // first, mirrored in x.
    Input::state().ReleaseMouseButton(0);
    world.StepFrame();
    rig.transform().SetPosition({0, 10, 0});
    Input::state().SetMousePosition({100, 100});
    Input::state().PressMouseButton(0);
    world.StepFrame();
    Input::state().SetMousePosition({300, 100});
    world.StepFrame();
    EXPECT_NEAR(rig.transform().position().x, -plain.x, 1e-3f);
    Input::state().Reset();
}

TEST(ShowroomDressing, TheTurntableTurnsItsStepEveryFrame) {
    tolvan::testing::TestWorld world;
    SceneObject& table = world.CreateObject("Vehicles");
    table.AddComponent<CarContainerAnimation>();
    world.StepFrames(10);
    // Ten frames at half a degree each.
    EXPECT_NEAR(EulerAngles(table.transform().rotation()).y, 5.0f, 1e-3f);
}

TEST(ShowroomDressing, TheSpriteStepsThroughItsFramesAndStartsOver) {
    // At 60 frames a second, the 0.25 second interval is 15 whole frames.
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    auto& sign = world.CreateObject("Sign").AddComponent<SpriteMaterialMaker>();
    sign.SpriteMaterial = std::make_shared<Material>();
    for (int k = 0; k < 3; ++k) sign.frames.push_back(std::make_shared<Texture2D>(1, 1));
    sign.UpdateSpeed = 0.25f;
    std::vector<std::shared_ptr<Texture>> shown;
    // Sampling starts after this frame. The first interval must show frame 0, not frame 1, and the
    // fourth wraps back to frame 0.
    world.StepFrame();
    for (int k = 0; k < 5; ++k) {
        world.StepSeconds(0.25);
        shown.push_back(sign.SpriteMaterial->mainTexture());
    }
    EXPECT_EQ(shown, (std::vector<std::shared_ptr<Texture>>{sign.frames[0], sign.frames[1], sign.frames[2], sign.frames[0],
                                                             sign.frames[1]}));
}

TEST(ShowroomDressing, ADetailStaysFromItsQualityLevelUp) {
    struct Row {
        int quality, level;
        bool stays;
    };
    for (Row r : {Row{0, 2, false}, Row{1, 2, false}, Row{2, 2, true}, Row{0, 1, false}, Row{1, 1, true}, Row{0, 0, true}}) {
        // Set before the plant exists, so the level is in force whenever the component reads it.
        QualitySettings::SetQualityLevel(r.quality);
        tolvan::testing::TestWorld world;
        SceneObject& plant = world.CreateObject("Plant");
        plant.AddComponent<DetailsBehaviour>().QualityLevel = r.level;
        // The handle turns false once the object is destroyed, whereas the plain reference could
        // not be used to ask.
        Ref<SceneObject> handle = plant;
        world.StepFrames(2);
        EXPECT_EQ(static_cast<bool>(handle), r.stays) << "quality " << r.quality << ", kept from " << r.level;
    }
    // The quality level is global and would otherwise carry over into later tests.
    QualitySettings::Reset();
}

}  // namespace

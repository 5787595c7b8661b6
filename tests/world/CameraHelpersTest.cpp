/*
 * Checks the small scripts that move, zoom, roll or switch cameras, and those that place an object
 * by a target. The tests build their objects in a headless TestWorld, wire up the references by
 * hand, then feed keys or a gyro attitude through the shared Input::state() and step frames before
 * reading the result. The minimap button and the drag area are called directly instead, so their
 * effect has to show without a frame. Input::state() outlives each world, which is why both
 * fixtures clear it before and after a test.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerEvents.h"
#include "platform/vehicle/VehicleCamera.h"
#include "race/ReplayManager.h"
#include "support/TestWorld.h"
#include "world/CameraZoom.h"
#include "world/GyroCamera.h"
#include "world/MiniMapZoom.h"
#include "world/ParentObject.h"
#include "world/ParentWithVertex.h"
#include "world/ReplayCamMoving.h"
#include "world/TrailerCam.h"
#include "world/VC_DragCam.h"

namespace tolvan {
namespace {

using testing::TestWorld;

class Keys : public ::testing::Test {
protected:
    TestWorld world;
    void SetUp() override { Input::state().Reset(); }
    void TearDown() override { Input::state().Reset(); }
    // Holds the key for one whole frame and leaves it up for another, so that a script sees one
    // press and a second call with the same key counts as a new one.
    void Press(KeyCode key) {
        Input::state().PressKey(key);
        world.StepFrame();
        Input::state().ReleaseKey(key);
        world.StepFrame();
    }
};

// T hides the HUD and shows trailer camera 0; the first C shows camera 0 again, and later presses
// move on to 1 and 2. A second T brings the HUD back.
TEST_F(Keys, TrailerCamerasShowZeroZeroOneTwoForTCCC) {
    auto& cams = world.CreateObject("Trailer").AddComponent<TrailerCam>();
    SceneObject& hud = world.CreateObject("HUD");
    cams.standard = {Ref<SceneObject>(&hud)};
    std::vector<SceneObject*> trailer;
    for (int i = 0; i < 3; ++i) {
        trailer.push_back(&world.CreateObject("Trailer Camera " + std::to_string(i)));
        // Trailer cameras start hidden, so that any one found active later was switched on by the
        // script.
        trailer.back()->SetActive(false);
        cams.trailer.emplace_back(trailer.back());
    }
    world.StepFrame();
    // Gives the index of the shown camera when exactly one is active. Otherwise it gives a
    // negative number that tells how many were: -1 for none, -3 for two, -4 for three, so a wrong
    // count can't pass for an index.
    auto onlyShown = [&] {
        int shown = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (trailer[static_cast<size_t>(i)]->activeSelf()) shown = i, ++count;
        return count == 1 ? shown : -count - 1;
    };
    std::vector<int> seen;
    Press(KeyCode::T);
    seen.push_back(onlyShown());
    EXPECT_FALSE(hud.activeSelf());
    for (int i = 0; i < 3; ++i) {
        Press(KeyCode::C);
        seen.push_back(onlyShown());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 2}));
    Press(KeyCode::T);
    EXPECT_TRUE(hud.activeSelf());
    EXPECT_EQ(onlyShown(), -1) << "all trailer cameras off again";
}

// The field of view is eased, not set, so each direction gets 3 seconds (90 frames at 1/30 s) to
// settle within 0.1 of its goal.
TEST_F(Keys, ZoomEasesToThirtyWhileZIsHeldAndBackToFortyFive) {
    SceneObject& o = world.CreateObject("Zoom Camera");
    auto& camera = o.AddComponent<Camera>();
    o.AddComponent<CameraZoom>();
    Input::state().PressKey(KeyCode::Z);
    world.StepSeconds(3);
    EXPECT_NEAR(camera.fieldOfView, 30, 0.1f);
    Input::state().ReleaseKey(KeyCode::Z);
    world.StepSeconds(3);
    EXPECT_NEAR(camera.fieldOfView, 45, 0.1f);
}

// The camera moves at 0.5 units a second: up for 5 s to 2.5, down for 5 s to 0, then up for 2 s to
// 1. Frames of 0.02 s make each second 50 steps.
TEST(ReplayCamera, RisesFiveSinksFiveRisesTwoInATwelveSecondReplayAndStaysOutsideOne) {
    TestWorld world{0.02f};
    auto& replay = world.CreateObject("Replay").AddComponent<Vrak::ReplayManager>();
    Vrak::ReplayManager::instance = replay;
    SceneObject& cam = world.CreateObject("Replay Camera");
    cam.AddComponent<ReplayCamMoving>();
    replay.replayState = Vrak::ReplayManager::ReplayState::Recording;
    // These 3 seconds must not count towards the replay's timing, or the turn at 2.5 would come
    // early in the table below.
    world.StepSeconds(3);
    EXPECT_FLOAT_EQ(cam.transform().position().y, 0) << "no move outside a replay";
    replay.replayState = Vrak::ReplayManager::ReplayState::Playing;
    const float expected[] = {0.5f, 1, 1.5f, 2, 2.5f, 2, 1.5f, 1, 0.5f, 0, 0.5f, 1};
    for (float h : expected) {
        world.StepSeconds(1);
        EXPECT_NEAR(cam.transform().position().y, h, 0.05f);
    }
    // Leaving the replay freezes the camera at the height it had reached; it does not return to
    // its start.
    replay.replayState = Vrak::ReplayManager::ReplayState::NONE;
    const float last = cam.transform().position().y;
    world.StepSeconds(4);
    EXPECT_FLOAT_EQ(cam.transform().position().y, last);
    // The instance is static and outlives this world, so it is cleared before later tests can find
    // it.
    Vrak::ReplayManager::instance = nullptr;
}

// The first tap raises both the field of view (100 to 120) and the far clip (500 to 600) by a
// fifth, and the second undoes it exactly. ZoomIn is true while the view is the wider one.
TEST(MiniMapZoomTest, TwoTapsWidenThenRestore) {
    TestWorld world;
    auto& camera = world.CreateObject("Minimap Camera").AddComponent<Camera>();
    camera.fieldOfView = 100;
    camera.farClipPlane = 500;
    auto& zoom = world.CreateObject("Zoom Button").AddComponent<MiniMapZoom>();
    zoom.cam = camera;
    zoom.Tap();
    EXPECT_TRUE(zoom.ZoomIn);
    EXPECT_NEAR(camera.fieldOfView, 120, 1e-3f);
    EXPECT_NEAR(camera.farClipPlane, 600, 1e-3f);
    zoom.Tap();
    EXPECT_FALSE(zoom.ZoomIn);
    EXPECT_NEAR(camera.fieldOfView, 100, 1e-3f);
    EXPECT_NEAR(camera.farClipPlane, 500, 1e-3f);
}

// The same camera goes through the three other modes first, so its orbit angle and flag must still
// be untouched when ORBIT is reached. There a drag of 100 adds 100 times orbitXSpeed and also sets
// orbitOnlyWhileHeld.
TEST(DragCam, SwingsTheCameraOnlyInTheOrbitView) {
    TestWorld world;
    auto& camera = world.CreateObject("Camera").AddComponent<VehicleCamera>();
    auto& area = world.CreateObject("Drag Area").AddComponent<VC_DragCam>();
    area.cam = camera;
    PointerEventData drag;
    drag.delta = {100, 0};
    for (auto mode : {VehicleCamera::CameraMode::TPS, VehicleCamera::CameraMode::TOP, VehicleCamera::CameraMode::FPS}) {
        camera.cameraMode = mode;
        area.OnDrag(drag);
        EXPECT_FLOAT_EQ(camera.orbitX, 0);
        EXPECT_FALSE(camera.orbitOnlyWhileHeld);
    }
    camera.cameraMode = VehicleCamera::CameraMode::ORBIT;
    area.OnDrag(drag);
    EXPECT_FLOAT_EQ(camera.orbitX, 100 * camera.orbitXSpeed);
    EXPECT_TRUE(camera.orbitOnlyWhileHeld);
}

// A camera under a rig that is pitched by 12 and turned by 40 degrees, so that a script which
// dropped the parent's aim would be noticed. The world owns the objects; the pointers are set anew
// for each test.
class Gyro : public ::testing::Test {
protected:
    TestWorld world;
    SceneObject* rig = nullptr;
    SceneObject* cam = nullptr;
    GyroCamera* gyro = nullptr;

    void SetUp() override {
        Input::state().Reset();
        rig = &world.CreateObject("Rig");
        rig->transform().SetRotation(Euler(12, 40, 0));
        cam = &rig->CreateChild("Camera");
        gyro = &cam->AddComponent<GyroCamera>();
    }
    void TearDown() override { Input::state().Reset(); }
    // Folds the angle into a signed one, so a roll of -20, read back as 340, compares with -20.
    float Roll() const {
        const float z = cam->transform().localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
};

// A phone held upright in landscape reports Euler(90, 0, 0); rolling it turns it about its
// screen's axis.
TEST_F(Gyro, ALevelDeviceLeavesTheViewUnrolledAndARolledOneRollsIt) {
    const Quat upright = Euler(90, 0, 0);
    struct Case {
        float deviceRoll, viewRoll;
    };
    for (Case c : {Case{0, 0}, Case{30, 30}, Case{-20, -20}}) {
        // The roll is multiplied on the right, which turns the device about its own axis after it
        // has been stood upright.
        Input::state().SetGyroAttitude(upright * Euler(0, 0, c.deviceRoll));
        world.StepFrames(2);
        EXPECT_NEAR(Roll(), c.viewRoll, 0.1f) << c.deviceRoll;
        EXPECT_LT(Angle(cam->transform().forward(), rig->transform().forward()), 0.1f) << "pitch and yaw stay the rig's";
    }
    EXPECT_TRUE(Input::state().gyro().enabled);
}

// Up to one second the calibration stays 0, while the initial yaw is already the rig's 40. The
// steps end at 0.9 s and 1.2 s, one on each side of that moment; then the calibration is the
// applied yaw less the initial one.
TEST_F(Gyro, TheYawOneSecondInIsTheCalibration) {
    Input::state().SetGyroAttitude(Euler(0, 25, 0) * Euler(90, 0, 0));
    world.StepSeconds(0.9);
    EXPECT_FLOAT_EQ(gyro->_calibrationYAngle, 0);
    EXPECT_NEAR(gyro->_initialYAngle, 40, 0.01f);
    world.StepSeconds(0.3);
    EXPECT_NEAR(gyro->_calibrationYAngle, gyro->_appliedGyroYAngle - gyro->_initialYAngle, 1e-3f);
    // Without this, a script that left all its angles equal would pass the line above with a
    // difference of 0.
    EXPECT_NE(gyro->_calibrationYAngle, 0);
    ASSERT_TRUE(gyro->_rawGyroRotation);
    EXPECT_EQ(gyro->_rawGyroRotation->name(), "GyroRaw");
}

// The roll has to be added to whatever rotation was written in the same frame, neither replacing
// it nor piling up: after three frames it is still 15 degrees, not 45.
TEST_F(Gyro, ARigThatPlacesTheCameraEachFrameKeepsItsAimUnderTheRoll) {
    Input::state().SetGyroAttitude(Euler(90, 0, 0) * Euler(0, 0, 15));
    world.StepFrames(5);
    const Quat aim = Euler(5, 80, 0);
    for (int i = 0; i < 3; ++i) {
        cam->transform().SetLocalRotation(aim);  // as a follow camera does before the roll lands
        world.StepFrame();
    }
    EXPECT_LT(Angle(cam->transform().localRotation(), aim * AngleAxis(15, Vector3::forward)), 0.1f);
}

// The target stands at height 3. Yset 2 lifts the first follower to 5, VetexParent makes the
// second keep its own height of 9, and the third ends one below the target at 2, facing the other
// way: 30 + 180 = 210.
TEST(FollowHelpers, StandOverTheirTarget) {
    TestWorld world;
    SceneObject& target = world.CreateObject("Target");
    target.transform().SetPositionAndRotation({5, 3, -7}, Euler(0, 30, 0));
    auto& above = world.CreateObject("Above").AddComponent<ParentObject>();
    above.Target = target;
    above.Yset = 2;
    auto& ground = world.CreateObject("Ground").AddComponent<ParentObject>();
    ground.Target = target;
    ground.VetexParent = true;
    ground.transform().SetPosition({0, 9, 0});
    auto& back = world.CreateObject("Back").AddComponent<ParentWithVertex>();
    back.Target = target;
    world.StepFrame();
    EXPECT_LT(Distance(above.transform().position(), {5, 5, -7}), 1e-4f);
    EXPECT_LT(Distance(ground.transform().position(), {5, 9, -7}), 1e-4f);
    EXPECT_LT(Distance(back.transform().position(), {5, 2, -7}), 1e-4f);
    EXPECT_NEAR(back.transform().eulerAngles().y, 210, 0.01f);
}

}  // namespace
}  // namespace tolvan

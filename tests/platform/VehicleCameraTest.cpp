/*
 * Checks how the vehicle camera picks, stores and places its views, and how the dashboard finds
 * its car and takes its look from the settings. The camera tests hand over a car, either through
 * SetPlayerCar or by setting playerCar and stepping a frame, then change the view and read back
 * the mode, the stored number or the transform. Which views are offered depends on the named
 * children of the car and on the fixed and cinematic cameras in the scene. Settings and key state
 * are reached through static calls, so the tests write them before the frame that reads them.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleCameraConfig.h"
#include "platform/vehicle/VehicleCinematicCamera.h"
#include "platform/vehicle/VehicleDashboard.h"
#include "platform/vehicle/VehicleRearCamera.h"
#include "VehicleTestSupport.h"

namespace tolvan::vehicletest {
namespace {

using Mode = VehicleCamera::CameraMode;

class VehicleCameraTest : public VehicleFixture {
protected:
    VehicleCamera& camera = world.Spawn<VehicleCamera>("VehicleCamera");

    // A car with every view point the camera can use.
    SceneObject& FullCar() {
        // The camera finds these view points by name and place, so the strings must match what it
        // looks for. The rear point is nested under "Inside".
        SceneObject& car = world.CreateObject("Car");
        car.CreateChild("HoodCamera");
        car.CreateChild("WheelCamera");
        car.CreateChild("Inside").CreateChild("Rear").AddComponent<VehicleRearCamera>();
        return car;
    }
    // Supplies the two views that belong to the scene and not to the car.
    void FixedAndCinematic() {
        camera.fixedCamera = &world.CreateObject("Fixed");
        // Must be set before the next frame, because outside trailer mode the cinematic camera
        // removes itself and its view would be lost.
        Settings::SetInt("TrailerMode", 1);
        camera.cinematicCamera = &world.Spawn<VehicleCinematicCamera>("Cinematic");
    }
};

struct RestoreCase {
    int stored;
    Mode view;
};

class StoredView : public VehicleCameraTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(StoredView, IsRestoredWhenTheCameraTakesTheCar) {
    FixedAndCinematic();
    // Starting from a view other than TPS makes the last two rows meaningful: 8 and -1 name no
    // view, so the camera has to stay in TPSFar.
    camera.cameraMode = Mode::TPSFar;  // the view before the car arrives
    Settings::SetInt("Camera", GetParam().stored);
    // Only the field is written. The camera has to notice the new car by itself in the next frame
    // and read the stored view then.
    camera.playerCar = &FullCar();  // as the race set-up hands it over
    world.StepFrame();
    EXPECT_EQ(camera.cameraMode, GetParam().view);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredView,
                         ::testing::Values(RestoreCase{0, Mode::TPS}, RestoreCase{1, Mode::TPSFar}, RestoreCase{2, Mode::FPS},
                                           RestoreCase{3, Mode::WHEEL}, RestoreCase{4, Mode::FIXED},
                                           RestoreCase{5, Mode::CINEMATIC}, RestoreCase{6, Mode::ORBIT}, RestoreCase{7, Mode::TOP},
                                           RestoreCase{8, Mode::TPSFar}, RestoreCase{-1, Mode::TPSFar}),
                         [](const auto& info) { return "Stored" + std::to_string(info.param.stored + 1); });

// The cycle begins at TPS and passes through every view this car and scene offer, except TOP and
// REAR, which are not part of it. The stored number matches the restore table but for the fixed
// view, which stores 0, so the next car starts in TPS.
TEST_F(VehicleCameraTest, ChangingTheViewCyclesAndStoresTheStep) {
    FixedAndCinematic();
    camera.SetPlayerCar(&FullCar());
    const std::pair<Mode, int> expected[] = {{Mode::TPSFar, 1}, {Mode::FPS, 2}, {Mode::WHEEL, 3}, {Mode::FIXED, 0},
                                             {Mode::CINEMATIC, 5}, {Mode::ORBIT, 6}, {Mode::TPS, 0}};
    for (auto [view, stored] : expected) {
        camera.ChangeCamera();
        EXPECT_EQ(camera.cameraMode, view);
        // The default of -1 is not among the expected numbers, so a missing entry cannot pass for
        // a stored one.
        EXPECT_EQ(Settings::GetInt("Camera", -1), stored) << static_cast<int>(view);
    }
}

TEST_F(VehicleCameraTest, TheVKeyChangesTheViewAsTheReadmeSays) {
    // Key state is static and outlives a test, so it is cleared before and after.
    Input::state().Reset();
    camera.SetPlayerCar(&FullCar());
    world.StepFrame();
    const Mode before = camera.cameraMode;
    // The key is held for one full frame and released for another, so the camera sees a single
    // press.
    Input::state().PressKey(KeyCode::V);
    world.StepFrame();
    Input::state().ReleaseKey(KeyCode::V);
    world.StepFrame();
    EXPECT_NE(camera.cameraMode, before);
    const Mode after = camera.cameraMode;
    Input::state().PressKey(KeyCode::C);  // C is the race camera's look-back key, not a change
    world.StepFrame();
    Input::state().ReleaseKey(KeyCode::C);
    world.StepFrame();
    EXPECT_EQ(camera.cameraMode, after);
    Input::state().Reset();
}

TEST_F(VehicleCameraTest, TheCycleSkipsViewsTheCarAndSceneDoNotOffer) {
    camera.SetPlayerCar(&world.CreateObject("PlainCar"));
    world.StepFrame();
    camera.ChangeCamera();
    // With no view points on the car, the cycle goes from TPS to TPSFar and then straight on to
    // ORBIT.
    EXPECT_EQ(camera.cameraMode, Mode::TPSFar);
    camera.ChangeCamera();
    EXPECT_EQ(camera.cameraMode, Mode::ORBIT) << "no hood, wheel, fixed or cinematic view";
    EXPECT_FALSE(camera.SetView(Mode::REAR));
}

TEST_F(VehicleCameraTest, TheCinematicCameraRemovesItselfOutsideTrailerMode) {
    Settings::SetInt("TrailerMode", 0);
    camera.cinematicCamera = &world.Spawn<VehicleCinematicCamera>("Cinematic");
    world.StepFrame();
    // The camera's reference turns empty once the object is gone, and the view stops being
    // available with it.
    EXPECT_FALSE(camera.cinematicCamera);
    EXPECT_FALSE(camera.ViewAvailable(Mode::CINEMATIC));
}

TEST_F(VehicleCameraTest, TheCarsConfigSetsTheChaseViewsAndACarWithoutOneKeepsThem) {
    SceneObject& first = world.CreateObject("First");
    auto& config = first.AddComponent<VehicleCameraConfig>();
    config.distance = 7;
    config.height = 3;
    config.TPSFdistance = 12;
    config.TPSFheight = 4;
    config.Pivot = &first.CreateChild("Pivot");
    camera.SetPlayerCar(&first);
    EXPECT_FLOAT_EQ(camera.TPSDistance, 7);
    EXPECT_FLOAT_EQ(camera.TPSFarHeight, 4);
    EXPECT_EQ(camera.pivot.get(), config.Pivot.get());
    camera.SetPlayerCar(&world.CreateObject("Second"));
    // The second car has no config, so the first car's numbers stay in force instead of falling
    // back to defaults.
    EXPECT_FLOAT_EQ(camera.TPSDistance, 7);
    EXPECT_FLOAT_EQ(camera.TPSFarDistance, 12);
}

TEST_F(VehicleCameraTest, TheChaseViewSitsBehindAndAboveTheCar) {
    SceneObject& car = world.CreateObject("Car");
    // Turned by 90 degrees, the car has its rear towards smaller x, so the expected camera x is 10
    // minus the distance. A camera that ignored the car's rotation would be displaced along z.
    car.transform().SetPositionAndRotation({10, 0, 10}, Euler(0, 90, 0));  // facing +X
    camera.SetPlayerCar(&car);
    world.StepFrame();
    const Vec3 p = camera.transform().position();
    EXPECT_NEAR(p.x, 10 - camera.TPSDistance, 0.01f);
    EXPECT_NEAR(p.y, 1 + camera.TPSHeight, 0.01f);
    // A dot product above 0.5 allows up to 60 degrees between the view and +X, which leaves room
    // for looking down at the car.
    EXPECT_GT(Dot(camera.transform().forward(), Vector3::right), 0.5f) << "looking at the car";
}

TEST_F(VehicleCameraTest, TheRearViewRidesAtTheRearPointAndLeavesIt) {
    SceneObject& car = FullCar();
    camera.SetPlayerCar(&car);
    ASSERT_TRUE(camera.SetView(Mode::REAR));
    // The camera becomes a child of the rear point at local zero and so moves with the car without
    // further work.
    EXPECT_EQ(camera.transform().parent(), &car.transform().Find("Inside/Rear")->gameObject().transform());
    EXPECT_EQ(camera.transform().localPosition(), Vector3::zero);
    camera.SetView(Mode::TPS);
    // Leaving the view has to detach the camera, or it would go on riding on the car in the chase
    // view.
    EXPECT_EQ(camera.transform().parent(), nullptr);
}

TEST_F(VehicleCameraTest, OrbitDragsOnlyInTheOrbitView) {
    camera.SetPlayerCar(&world.CreateObject("Car"));
    // The same drag is sent in both views. The first must leave the angle at 0, so the second
    // starts from a known value.
    camera.OnOrbitDrag({100, 0});
    EXPECT_FLOAT_EQ(camera.orbitX, 0);
    camera.SetView(Mode::ORBIT);
    camera.OnOrbitDrag({100, 0});
    EXPECT_FLOAT_EQ(camera.orbitX, 100 * camera.orbitXSpeed);
}

class VehicleDashboardTest : public VehicleFixture {};

TEST_F(VehicleDashboardTest, BindsToThePlayersCarOfflineWithTheStoredLook) {
    // The look is stored before the dashboard exists, so it is there whenever the dashboard first
    // reads it.
    Settings::SetInt("DashBoard", 1);
    Settings::SetFloat("AlphaUI", 0.5f);
    Ground();
    VehicleController& car = Car();
    // The tag is how the dashboard recognises the player's car, since nothing in this test binds
    // it by hand.
    car.gameObject().SetTag("Player");
    auto& dashboard = world.Spawn<VehicleDashboard>("Dashboard");
    auto& group = dashboard.gameObject().AddComponent<CanvasGroup>();
    Settle(car);
    EXPECT_EQ(dashboard.car.get(), &car);
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
    car.gasInput = 1;
    Steps(3.0);
    // The shown speed is rounded to the nearest whole number and not cut off: 59.6 reads 60.
    EXPECT_EQ(dashboard.speedValue, static_cast<int>(std::lround(car.speed)));
    EXPECT_EQ(dashboard.speedUnit, "KMH");
    EXPECT_NE(dashboard.gearText, "N");
}

TEST_F(VehicleDashboardTest, OnlineItWaitsToBeBoundAndHiddenWhenSwitchedOff) {
    Settings::SetInt("Multiplayer", 1);
    Settings::SetInt("DashBoard", 0);
    Ground();
    VehicleController& car = Car();
    car.gameObject().SetTag("Player");
    auto& dashboard = world.Spawn<VehicleDashboard>("Dashboard");
    auto& group = dashboard.gameObject().AddComponent<CanvasGroup>();
    world.StepFrame();
    // The car carries the player tag, yet online it is not picked up until BindTo names it.
    EXPECT_FALSE(dashboard.car);
    EXPECT_FLOAT_EQ(group.alpha, 0);
    dashboard.BindTo(car);
    world.StepFrame();
    // The gear text still follows the bound car although the panel was switched off in the
    // settings.
    EXPECT_EQ(dashboard.gearText, "1");
}

}  // namespace
}  // namespace tolvan::vehicletest

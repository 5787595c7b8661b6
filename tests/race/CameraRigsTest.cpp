/*
 * Builds small scenes of camera rigs, cars and viewpoints, steps the world by frames or seconds,
 * then reads back which rig is active and where its camera stands. The first tests drive
 * CameraManager by direct calls and through the race state. The middle ones tap keys or set the
 * car's speed and watch PlayerCamera move between chase and marker views. The last ones check
 * CinematicCamera's viewpoint and zoom and the pose OrbitAroundCamera takes. Scenes are wired
 * inside an AwakeBatch and mostly get a first frame before their lists of rigs, markers or
 * viewpoints are read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleCamera.h"
#include "race/CameraManager.h"
#include "race/ChildCameraPosition.h"
#include "race/CinematicCamera.h"
#include "race/InputManager.h"
#include "race/OrbitAroundCamera.h"
#include "race/PlayerCamera.h"
#include "race/ReplayManager.h"
#include "RaceTestScene.h"

using namespace racetest;
using tolvan::testing::TestWorld;

namespace {

// Plain pointers to objects the world made, so a Rigs value must not be used after its world is
// gone. The cinematic pointer stays null when BuildRigs is told to leave that rig out.
struct Rigs {
    SceneObject* grid = nullptr;
    SceneObject* player = nullptr;
    SceneObject* cinematic = nullptr;
    CameraManager* manager = nullptr;
};

// The three rigs and their manager; a rig left out stays unset.
Rigs BuildRigs(World& world, bool withCinematic = true) {
    // The batch lasts until the function returns, so the manager's rig references are assigned
    // before the batch closes.
    World::AwakeBatch batch(world);
    Rigs r;
    r.grid = &world.CreateObject("GridCamera");
    r.player = &world.CreateObject("PlayerCamera");
    if (withCinematic) r.cinematic = &world.CreateObject("CinematicCamera");
    r.manager = &world.Spawn<CameraManager>("CameraManager");
    r.manager->startingGridCamera = *r.grid;
    r.manager->playerCamera = *r.player;
    if (withCinematic) r.manager->cinematicCamera = *r.cinematic;
    return r;
}

// Gives null both when the manager has no listener and when the listener hangs under nothing; a
// comparison with an expected rig fails in either case.
SceneObject* ListenerParent(const CameraManager& m) {
    return m.audioListener ? m.audioListener->gameObject().parent() : nullptr;
}

TEST(CameraManagerRigs, TheSceneKeepsOneListenerAndItFollowsTheActivatedRig) {
    TestWorld world;
    // A listener is already in the scene before the manager arrives. The one left after the first
    // frame sits on an object called "AudioListener", so it is not this one.
    world.Spawn<AudioListener>("OldListener");
    Rigs r = BuildRigs(world);
    world.StepFrame();
    ASSERT_EQ(FindObjectsOfType<AudioListener>(true).size(), 1u);
    EXPECT_EQ(r.manager->audioListener->gameObject().name(), "AudioListener");
    EXPECT_EQ(r.manager->cameraList.size(), 3u);
    EXPECT_TRUE(r.grid->activeSelf());
    EXPECT_FALSE(r.player->activeSelf());
    EXPECT_FALSE(r.cinematic->activeSelf());

    // Pairs a member function to call with the Rigs member it should show, so one loop body can
    // check the different activations.
    struct Step {
        void (CameraManager::*activate)();
        SceneObject* Rigs::*shown;
    };
    // The order makes each step start from a different active rig: grid to player, player to
    // cinematic, cinematic to grid, and grid to player again.
    const Step steps[] = {{&CameraManager::ActivatePlayerCamera, &Rigs::player},
                          {&CameraManager::ActivateCinematicCamera, &Rigs::cinematic},
                          {&CameraManager::ActivateStartingGridCamera, &Rigs::grid},
                          {&CameraManager::ActivatePlayerCamera, &Rigs::player}};
    for (const Step& s : steps) {
        // The grid and cinematic rigs are moved away from the origin, so a listener that was
        // reparented but kept its old world pose would fail the checks below. The player rig is
        // left where it is, and the last step must bring the listener back to it from {1, 2, 3}.
        r.grid->transform().SetPosition({1, 2, 3});
        r.cinematic->transform().SetPositionAndRotation({-5, 4, 9}, Euler(0, 70, 0));
        (r.manager->*s.activate)();
        SceneObject* shown = r.*s.shown;
        SCOPED_TRACE(shown->name());
        // Exactly one rig may be active: the comparison demands that the shown one is on and the
        // other two are off.
        for (SceneObject* rig : {r.grid, r.player, r.cinematic}) EXPECT_EQ(rig->activeSelf(), rig == shown);
        EXPECT_EQ(ListenerParent(*r.manager), shown);
        const Transform& listener = r.manager->audioListener->transform();
        EXPECT_NEAR(Distance(listener.position(), shown->transform().position()), 0, 1e-4f);
        EXPECT_NEAR(Angle(listener.rotation(), shown->transform().rotation()), 0, 1e-2f);
    }
}

TEST(CameraManagerRigs, ActivatingAnUnsetRigHidesNothing) {
    TestWorld world;
    // The manager's cinematicCamera is left unset. Asking for it must not switch off the player
    // rig first, or no rig would be left active; the listener has to stay with the player rig too.
    Rigs r = BuildRigs(world, false);
    world.StepFrame();
    r.manager->ActivatePlayerCamera();
    r.manager->ActivateCinematicCamera();
    EXPECT_TRUE(r.player->activeSelf());
    EXPECT_EQ(ListenerParent(*r.manager), r.player);
}

TEST(CameraManagerRigs, TheReplayButtonGoesFromTheCinematicRigToThePlayerRig) {
    TestWorld world;
    Rigs r = BuildRigs(world);
    world.StepFrame();
    r.manager->ActivateCinematicCamera();
    r.manager->SwicthBetweenReplayCameras();
    EXPECT_TRUE(r.player->activeSelf());
    EXPECT_FALSE(r.cinematic->activeSelf());
    r.manager->SwicthBetweenReplayCameras();  // no vehicle camera on the rig: stays
    EXPECT_TRUE(r.player->activeSelf());

    // This vehicle camera is on a child, so the button must leave its view alone. A lookup that
    // searched children would advance it here and fail.
    auto& vehicleCamera = r.player->CreateChild("Camera").AddComponent<VehicleCamera>();
    const int before = vehicleCamera.currentView();
    r.manager->SwicthBetweenReplayCameras();
    EXPECT_EQ(vehicleCamera.currentView(), before) << "the vehicle camera is below the rig, not on it";
    // With a vehicle camera on the rig object itself, the same button changes its view while the
    // player rig stays active.
    auto& onRig = r.player->AddComponent<VehicleCamera>();
    const int rigBefore = onRig.currentView();
    r.manager->SwicthBetweenReplayCameras();
    EXPECT_NE(onRig.currentView(), rigBefore) << "asked for its next view";
    EXPECT_TRUE(r.player->activeSelf());
}

// The race flow chooses the rig: grid before the start, player from the countdown, the
// cinematic rig for the automatic replay; whichever wakes first, the session or the rigs.
TEST(CameraManagerRigs, TheRaceStateChoosesTheRig) {
    for (bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "starting grid" : "countdown at once");
        TestWorld world;
        Log::SetQuiet(true);
        // The vehicle choice has to be stored before BuildTrack sets up the race.
        Settings::SetString("PlayerVehicle", "TestCar");
        auto scene = BuildTrack(world, 4, [&](RaceManager& race) { race.showStartingGrid = grid; });
        Rigs r = BuildRigs(world);  // made after the session: its first frame comes later
        world.StepFrame();
        // With the starting grid shown, the grid rig is expected after one frame; without it the
        // player rig must already be active by then.
        SceneObject* expected = grid ? r.grid : r.player;
        for (SceneObject* rig : {r.grid, r.player, r.cinematic}) EXPECT_EQ(rig->activeSelf(), rig == expected);
        EXPECT_EQ(ListenerParent(*r.manager), expected);
        (void)scene;
    }
}

// A car tagged "Player" with a rigid body that ignores gravity and viewpoint markers.
struct FollowScene {
    // Marker 1 is a first-person view and the others are fixed ones. With no markers, the chase
    // view is all the camera can offer.
    explicit FollowScene(World& world, int markers = 0) {
        World::AwakeBatch batch(world);
        manager = &world.Spawn<InputManager>("InputManager");
        car = &world.CreateObject("Car");
        car->SetTag("Player");
        body = &car->AddComponent<Rigidbody>();
        // There is no ground in this scene, so with gravity the car would fall and drag the
        // expected camera positions along.
        body->SetUseGravity(false);
        for (int i = 0; i < markers; ++i) {
            SceneObject& m = car->CreateChild("Marker" + std::to_string(i));
            // Markers lie half a metre apart along the car, so the camera's position alone tells
            // which one it took.
            m.transform().SetLocalPosition({0, 1, 0.5f * i});
            m.AddComponent<ChildCameraPosition>().mode =
                i == 1 ? PlayerCamera::CameraMode::FirstPerson : PlayerCamera::CameraMode::Fixed;
        }
        cameraObject = &world.CreateObject("PlayerCamera");
        renderCamera = &cameraObject->AddComponent<Camera>();
        camera = &cameraObject->AddComponent<PlayerCamera>();
    }
    InputManager* manager;
    SceneObject* car;
    Rigidbody* body;
    SceneObject* cameraObject;
    Camera* renderCamera;
    PlayerCamera* camera;
};

// Key state is reached through Input::state() and not through the world, so it is reset before and
// after each test; a key left down would otherwise leak into the next one.
class PlayerCameraViews : public ::testing::Test {
protected:
    void SetUp() override { Input::state().Reset(); }
    void TearDown() override { Input::state().Reset(); }
    // Gives one frame with the key down and one with it up. Without the second frame, a repeated
    // tap would look like a key still held, not a new press.
    void Tap(KeyCode key) {
        Input::state().PressKey(key);
        world.StepFrame();
        Input::state().ReleaseKey(key);
        world.StepFrame();
    }
    TestWorld world;
};

TEST_F(PlayerCameraViews, ACarWithoutMarkersKeepsTheChaseView) {
    FollowScene s(world);
    world.StepFrame();
    EXPECT_EQ(s.renderCamera->depth, -1);
    for (int i = 0; i < 3; ++i) {
        Tap(KeyCode::V);
        EXPECT_EQ(s.camera->cameraMode, PlayerCamera::CameraMode::Chase);
        // Index -1 stands for the chase view; markers count from 0.
        EXPECT_EQ(s.camera->index, -1);
    }
}

TEST_F(PlayerCameraViews, TheCameraKeyStepsThroughTheMarkersAndBackToTheChase) {
    FollowScene s(world, 2);
    // Off the origin and turned, the markers' world positions differ from their local ones: marker
    // 1 at local {0, 1, 0.5} lands near {10.25, 1, 0.43}. A camera that used local positions would
    // miss.
    s.car->transform().SetPositionAndRotation({10, 0, 0}, Euler(0, 30, 0));
    // The marker list is read after this frame, before the first tap.
    world.StepFrame();
    ASSERT_EQ(s.camera->fixedCamPosition.size(), 2u);

    Tap(KeyCode::V);
    EXPECT_EQ(s.camera->cameraMode, PlayerCamera::CameraMode::Fixed);
    const Transform& first = s.camera->fixedCamPosition[0]->transform();
    EXPECT_NEAR(Distance(s.cameraObject->transform().position(), first.position()), 0, 1e-4f);

    Tap(KeyCode::V);
    EXPECT_EQ(s.camera->cameraMode, PlayerCamera::CameraMode::FirstPerson);
    EXPECT_NEAR(Distance(s.cameraObject->transform().position(), s.camera->fixedCamPosition[1]->transform().position()),
                0, 1e-4f);

    // The index has gone from -1 to 0 to 1, and past the last of two markers it returns to -1.
    Tap(KeyCode::V);
    EXPECT_EQ(s.camera->cameraMode, PlayerCamera::CameraMode::Chase);
    EXPECT_EQ(s.camera->index, -1);
}

TEST_F(PlayerCameraViews, TheChaseViewSettlesBehindAndAboveTheCarLookingAtIt) {
    FollowScene s(world);
    s.car->transform().SetPositionAndRotation({0, 0, 0}, Euler(0, 90, 0));  // facing +X
    // Starts far from the goal and off to the car's right side, so the view must both swing round
    // and close in; six seconds leave time to settle.
    s.cameraObject->transform().SetPosition({0, 5, -20});
    world.StepSeconds(6);
    const Vec3 p = s.cameraObject->transform().position();
    // Facing +X, behind is -X: the camera ends 5 m back and 1.5 m up, at {-5, 1.5, 0}.
    EXPECT_NEAR(p.x, -5, 0.05f);
    EXPECT_NEAR(p.y, 1.5f, 0.05f);
    EXPECT_NEAR(p.z, 0, 0.05f);
    // The aim point is half a metre above the car's origin. A dot product above 0.999 allows about
    // 2.6 degrees of error.
    const Vec3 toCar = Normalized(Vec3(0, 0.5f, 0) - p);
    EXPECT_GT(Dot(s.cameraObject->transform().forward(), toCar), 0.999f);
}

TEST_F(PlayerCameraViews, LookKeysTurnTheWantedAngleAndBothTogetherLookBack) {
    FollowScene s(world);
    s.car->transform().SetRotation(Euler(0, 90, 0));
    world.StepFrame();
    struct Case {
        std::vector<KeyCode> keys;
        float wanted;
    };
    // The car's yaw is 90, so Q gives 90 - 90 = 0, E gives 90 + 90 = 180, and C alone or Q with E
    // gives 90 + 180 = 270.
    const Case cases[] = {{{KeyCode::Q}, 0}, {{KeyCode::E}, 180}, {{KeyCode::C}, 270}, {{KeyCode::Q, KeyCode::E}, 270}};
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) Input::state().PressKey(k);
        world.StepFrames(2);
        // DeltaAngle compares modulo a full turn, so a wanted angle of -90 passes for 270.
        EXPECT_NEAR(DeltaAngle(s.camera->wantedRotationAngle, c.wanted), 0, 1e-3f) << c.keys.size();
        for (KeyCode k : c.keys) Input::state().ReleaseKey(k);
        world.StepFrames(2);
        EXPECT_NEAR(DeltaAngle(s.camera->wantedRotationAngle, 90), 0, 1e-3f) << "released: behind the car again";
    }
}

TEST_F(PlayerCameraViews, ReversingFasterThanTwoMetresASecondLooksBack) {
    FollowScene s(world);
    world.StepFrame();
    // The car is not rotated, so negative z is backward. The slower speed comes first, while
    // lookBack has not yet been switched on by the faster one.
    for (float speed : {-1.0f, -2.5f}) {
        s.body->SetVelocity({0, 0, speed});
        world.StepFrames(3);
        EXPECT_EQ(s.camera->lookBack, speed <= -2) << speed;
    }
}

TEST_F(PlayerCameraViews, PastTheLastMarkerDuringAReplayTheCinematicRigTakesOver) {
    // Two objects are called "PlayerCamera" here: the plain rig that the manager shows and hides,
    // and FollowScene's object, which carries the PlayerCamera component under test.
    Rigs r = BuildRigs(world);
    FollowScene s(world, 1);
    ReplayManager& replay = world.Spawn<ReplayManager>("ReplayManager");
    world.StepFrame();
    r.manager->ActivatePlayerCamera();
    replay.replayState = ReplayManager::ReplayState::Playing;
    // With one marker, this call moves from chase to marker 0. The next runs past the last marker,
    // and because a replay is playing it hands over to the cinematic rig.
    s.camera->SwitchCameras();
    EXPECT_TRUE(r.player->activeSelf()) << "on the car's marker";
    s.camera->SwitchCameras();
    EXPECT_TRUE(r.cinematic->activeSelf());
    EXPECT_FALSE(r.player->activeSelf());
}

TEST(PlayerCameraClampAngle, WrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    // -370 + 360 = -10 and 370 - 360 = 10 fit their ranges after the wrap; 45 and -45 need no wrap
    // and are cut to 30 and -20; 5 passes unchanged.
    const Case cases[] = {{-370, -20, 30, -10}, {370, -60, 60, 10}, {45, -20, 30, 30}, {-45, -20, 30, -20}, {5, -20, 30, 5}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PlayerCamera::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

// Viewpoints become children in the order of the points, so "View0" is the first point; the tie
// rule depends on that order.
struct Trackside {
    explicit Trackside(World& world, std::vector<Vec3> points) {
        World::AwakeBatch batch(world);
        car = &world.CreateObject("Car");
        car->SetTag("Player");
        SceneObject& parent = world.CreateObject("Viewpoints");
        for (size_t i = 0; i < points.size(); ++i)
            parent.CreateChild("View" + std::to_string(i)).transform().SetPosition(points[i]);
        SceneObject& o = world.CreateObject("Cinematic");
        render = &o.AddComponent<Camera>();
        cinematic = &o.AddComponent<CinematicCamera>();
        cinematic->CameraPositionsParent = parent;
    }
    SceneObject* car;
    Camera* render;
    CinematicCamera* cinematic;
};

TEST(CinematicCameraViews, TheClosestViewpointWinsAndTheEarlierOnOnATie) {
    TestWorld world;
    Trackside t(world, {{10, 0, 0}, {-10, 0, 0}, {0, 0, 30}});
    world.StepFrame();
    ASSERT_EQ(t.cinematic->cameraPositions.size(), 3u);
    // The car is at the origin, 10 m from both View0 and View1.
    EXPECT_EQ(t.cinematic->closestPosition->name(), "View0");
    t.car->transform().SetPosition({0, 0, 25});
    world.StepFrame();
    // From {0, 0, 25}, View2 is 5 m away and the other two about 26.9 m. The camera then looks
    // back along -Z at the car.
    EXPECT_EQ(t.cinematic->closestPosition->name(), "View2");
    EXPECT_NEAR(Distance(t.cinematic->transform().position(), {0, 0, 30}), 0, 1e-4f);
    EXPECT_GT(Dot(t.cinematic->transform().forward(), Vec3(0, 0, -1)), 0.999f);
}

TEST(CinematicCameraViews, TheViewWidensNearTheCarAndNarrowsFarAway) {
    struct Case {
        Vec3 car;
        float fov;
    };
    // The second case puts the car exactly on the viewpoint, at distance zero, and must still give
    // the full 90. At 200 m the expected view is 10 + 0.8 = 10.8 degrees.
    const Case cases[] = {{{0, 0, 1}, 90}, {{0, 0, 0}, 90}, {{0, 0, 200}, 10 + 80 * 0.01f}};
    for (const Case& c : cases) {
        // A fresh world per case keeps the view angle reached in one from becoming the start of
        // the next; twenty seconds let it settle.
        TestWorld world;
        Trackside t(world, {{0, 0, 0}});
        t.car->transform().SetPosition(c.car);
        world.StepSeconds(20);
        EXPECT_FALSE(std::isnan(t.render->fieldOfView));
        EXPECT_NEAR(t.render->fieldOfView, c.fov, 0.05f) << c.car.z;
    }
}

TEST(OrbitAroundCameraRig, TakesTheCarsPose) {
    TestWorld world;
    auto& orbit = world.Spawn<OrbitAroundCamera>("Orbit");
    SceneObject& car = world.CreateObject("Car");
    car.transform().SetPositionAndRotation({3, 1, -7}, Euler(0, 200, 0));
    // No frame is stepped afterwards, so the pose must be taken within this call.
    orbit.StartAnimation(car);
    EXPECT_NEAR(Distance(orbit.transform().position(), {3, 1, -7}), 0, 1e-5f);
    EXPECT_NEAR(Angle(orbit.transform().rotation(), car.transform().rotation()), 0, 1e-2f);
}

}  // namespace

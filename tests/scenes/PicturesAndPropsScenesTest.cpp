// The shipped scenes hold the moving props, the camera helpers, photo mode and the
// shutters: one table over every gameplay scene, then the city's door and shots played
// through its own widgets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "menus/MagazineCover.h"
#include "online/FreeRoamManager.h"
#include "online/LazerRaceManager.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenCapture.h"
#include "platform/services/Gallery.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/vehicle/VehicleCamera.h"
#include "race/RaceManager.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/LazerRaceScene.h"
#include "scenes/MagazineCoverScene.h"
#include "scenes/OlderGarageScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenScripts.h"
#include "support/ScreenTaps.h"
#include "support/TestWorld.h"
#include "world/BridgeBehaviour.h"
#include "world/CarSpawner.h"
#include "world/ColliderOptimization.h"
#include "world/DoorScript.h"
#include "world/GyroCamera.h"
#include "world/MiniMapZoom.h"
#include "world/PedaneBehaviour.h"
#include "world/PhotoModePlus.h"
#include "world/ReplayCamMoving.h"
#include "world/ScreenShot.h"
#include "world/TakeAscreenShot.h"
#include "world/TakeAscreenShotPause.h"
#include "world/TakeScreenShot.h"
#include "world/TrailerCam.h"
#include "world/TrainBehaviour.h"
#include "world/VC_DragCam.h"
#include "world/randomSpawn.h"

using namespace tolvan;
using tolvan::testing::TestWorld;
namespace fs = std::filesystem;

namespace {

// Resources are initialised before the scenes are registered, and both happen only on the first
// call in the process.
void RegisterOnce() {
    static const bool once = [] {
        Resources::Initialise();
        scenes::RegisterAll();
        return true;
    }();
    (void)once;
}

// Works on a copy of the track list, so adding the three free-roam maps leaves the catalog as it
// was.
std::vector<std::string> GameplayScenes() {
    std::vector<std::string> names = scenes::TrackScenes();
    names.push_back(scenes::kFreeRoamScene);
    names.push_back(scenes::kLazerRaceScene);
    names.push_back(scenes::kLazerRaceFreeRoamScene);
    return names;
}

// Returns null both for none and for two or more, so a non-null result proves there is exactly
// one. The search takes in inactive objects, as much of what is looked for starts hidden. The
// world keeps ownership of the result.
template <typename T>
T* Only(World& world) {
    std::vector<T*> all = world.FindObjectsOfType<T>(true);
    return all.size() == 1 ? all.front() : nullptr;
}

// One table for every gameplay scene. Fields that scenes link by reference are checked for being
// set, because a missing link would otherwise show only when the player uses that feature.
TEST(PicturesInEveryGameplayScene, PhotoModeShuttersMinimapZoomAndTheGyroscopeAreWired) {
    RegisterOnce();
    const std::vector<std::string> scenesToLoad = GameplayScenes();
    // Fails when a scene is added or dropped, so the loop cannot quietly cover fewer scenes than
    // expected.
    ASSERT_EQ(scenesToLoad.size(), 9u) << "six tracks and three free-roam maps";
    for (const std::string& name : scenesToLoad) {
        SCOPED_TRACE(name);
        TestWorld world{1.0f / 60.0f};
        // Stored before the load, since the gyroscope component is present only in a scene loaded
        // with the option on.
        Settings::SetInt("gyro", 1);
        world.LoadSceneNow(name);
        world.StepFrames(2);
        PhotoModePlus* photo = Only<PhotoModePlus>(world);
        ASSERT_NE(photo, nullptr);
        EXPECT_TRUE(photo->Camera && photo->CameraComponent) << "the gameplay camera and its lens";
        // Which manager exists depends on the kind of scene: a race, free roam or the lazer race.
        // Any one of them is enough.
        EXPECT_TRUE(photo->_FreeRoamManager || photo->_RaceManager || photo->_LazerRaceManager);
        EXPECT_TRUE(photo->RotationX && photo->RotationY && photo->RotationZ && photo->FOV && photo->CarRotation);
        ASSERT_TRUE(photo->PlusUI);
        // The photo controls must start hidden; the HUD's button brings them up.
        EXPECT_FALSE(photo->PlusUI->activeSelf());
        auto* shutter = photo->GetComponent<TakeAscreenShot>();
        ASSERT_NE(shutter, nullptr);
        // The shutter has to drive the capture component on its own object, so the two pointers
        // are compared and not just tested for null.
        EXPECT_EQ(shutter->Script.get(), photo->GetComponent<TakeScreenShot>());
        EXPECT_TRUE(shutter->Canvas && shutter->CanvasToShow && shutter->MiniMap && shutter->cam && shutter->ScreenShotSound);
        EXPECT_TRUE(photo->PlusUI->transform().Find("Shutter Button") && photo->PlusUI->transform().Find("Close Button"));
        bool photoButton = false;
        // The name alone is not enough, because the pause panel has a "Photo Button" too. Only one
        // whose direct parent is the "Race Panel" counts.
        for (Button* b : world.FindObjectsOfType<Button>(true))
            if (b->gameObject().name() == "Photo Button" && b->transform().parent() &&
                b->transform().parent()->gameObject().name() == "Race Panel")
                photoButton = true;
        EXPECT_TRUE(photoButton) << "the HUD's photo button";
        TakeAscreenShotPause* pause = Only<TakeAscreenShotPause>(world);
        ASSERT_NE(pause, nullptr);
        EXPECT_TRUE(pause->Canvas && pause->MiniMap && pause->ScreenShotSound);
        MiniMapZoom* zoom = Only<MiniMapZoom>(world);
        ASSERT_NE(zoom, nullptr);
        // With a target texture the camera draws into a picture for the HUD and not onto the
        // screen.
        EXPECT_TRUE(zoom->cam && zoom->cam->targetTexture) << "the minimap's own camera";
        EXPECT_NE(photo->Camera->GetComponent<GyroCamera>(), nullptr) << "with the gyroscope option on";
        // The presence of a race manager tells a track from a free-roam map; the moving replay
        // camera is required only on tracks.
        const bool track = world.FindObjectOfType<Vrak::RaceManager>() != nullptr;
        if (track) {
            ReplayCamMoving* drift = Only<ReplayCamMoving>(world);
            ASSERT_NE(drift, nullptr);
            EXPECT_NE(drift->GetComponent<Camera>(), nullptr);
            EXPECT_EQ(drift->transform().parent()->gameObject().name(), "Cinematic Camera");
        }
    }
}

// The counterpart of the gyroscope check above: the component must be absent altogether, inactive
// copies included, not merely switched off.
TEST(PicturesInEveryGameplayScene, TheGyroscopeIsLeftOutWithItsOptionOff) {
    RegisterOnce();
    TestWorld world{1.0f / 60.0f};
    world.LoadSceneNow(scenes::kFreeRoamScene);
    world.StepFrame();
    EXPECT_TRUE(world.FindObjectsOfType<GyroCamera>(true).empty());
}

// Uses Only for each prop, so a duplicate fails just as a missing one does.
TEST(TheCity, HoldsItsMovingPropsTheDoorAndTheCameraToys) {
    RegisterOnce();
    TestWorld world{1.0f / 60.0f};
    world.LoadSceneNow(scenes::kFreeRoamScene);
    world.StepFrames(2);
    EXPECT_TRUE(Only<TrainBehaviour>(world) && Only<TrainBehaviour>(world)->source && Only<TrainBehaviour>(world)->source->clip);
    EXPECT_NE(Only<BridgeBehaviour>(world), nullptr);
    EXPECT_NE(Only<PedaneBehaviour>(world), nullptr);
    DoorScript* door = Only<DoorScript>(world);
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->UIcursor && door->OpenSound && door->CloseSound && door->AuSource);
    randomSpawn* spawn = Only<randomSpawn>(world);
    ASSERT_NE(spawn, nullptr);
    EXPECT_TRUE(spawn->SPAWN && spawn->SpawnPOS1 && spawn->SpawnPOS2 && spawn->SpawnPOS3 && spawn->SpawnPOS4);
    ColliderOptimization* fountain = Only<ColliderOptimization>(world);
    ASSERT_NE(fountain, nullptr);
    // The mesh is asserted first because the next line reads its triangle count through the same
    // pointers.
    ASSERT_TRUE(fountain->_collider && fountain->_collider->sharedMesh());
    EXPECT_GT(fountain->_collider->sharedMesh()->triangleCount(), 2000) << "a collider worth switching off";
    TrailerCam* trailer = Only<TrailerCam>(world);
    ASSERT_NE(trailer, nullptr);
    ASSERT_EQ(trailer->trailer.size(), 4u) << "the tower, two riding with the car and the loose chase";
    EXPECT_EQ(trailer->standard.size(), 2u);
    // All four trailer cameras must start inactive, so that none of them draws over the gameplay
    // view.
    for (const auto& cam : trailer->trailer) {
        ASSERT_TRUE(cam);
        EXPECT_FALSE(cam->activeSelf());
        EXPECT_NE(cam->GetComponent<Camera>(), nullptr);
    }
    VC_DragCam* drag = Only<VC_DragCam>(world);
    ASSERT_NE(drag, nullptr);
    // Dragging has to turn the camera the player looks through, so this must be the main camera's
    // own follow component.
    EXPECT_EQ(drag->cam.get(), Camera::main()->GetComponent<VehicleCamera>());
    // Being the first child puts the drag area beneath its later siblings, so buttons get their
    // taps before it does.
    EXPECT_EQ(drag->transform().parent()->GetChild(0).gameObject().name(), "Orbit Drag Area") << "behind every control";
}

// The door needs three things at once: the player near it, the pointer on it and E pressed. The
// test first leaves out the nearness, then gives all three, then takes the pointer away.
TEST(TheCity, ItsGarageDoorOpensWithEForThePlayerNearItWithThePointerOnIt) {
    RegisterOnce();
    TestWorld world{1.0f / 60.0f};
    Input::state().Reset();
    world.LoadSceneNow(scenes::kFreeRoamScene);
    // Gives the city time to bring the player's car into being before the manager is asked for it.
    world.StepSeconds(1.5);
    auto* manager = world.FindObjectOfType<FreeRoamManager>();
    ASSERT_TRUE(manager && manager->PlayerCar);
    DoorScript* door = Only<DoorScript>(world);
    ASSERT_NE(door, nullptr);
    Camera* main = Camera::main();
    VehicleCamera* follow = main->GetComponent<VehicleCamera>();
    follow->SetEnabled(false);  // a fixed view at the door
    // The point is in the door's local space, 4.6 along x from the origin, so it follows the
    // door's position and turn. The camera, the pointer and the car are all placed from it.
    const Vec3 doorCentre = door->transform().TransformPoint({4.6f, 0, -1.75f});
    main->transform().SetPosition(doorCentre + Vec3(0, 1.5f, 12));
    main->transform().LookAt(doorCentre);
    // Has to come after the camera is moved and turned, as the projection depends on both. Only x
    // and y go to the mouse; z is not a screen position.
    const Vec3 screen = main->WorldToScreenPoint(doorCentre);
    Input::state().SetMousePosition({screen.x, screen.y});
    // The key is down for one frame only, so each call is a separate press. The two frames after
    // the release let the door react and keep the next press distinct.
    auto pressE = [&] {
        Input::state().PressKey(KeyCode::E);
        world.StepFrame();
        Input::state().ReleaseKey(KeyCode::E);
        world.StepFrames(2);
    };
    // The pointer already rests on the door, so distance is the only thing that keeps it shut
    // here.
    pressE();
    EXPECT_FALSE(door->Open) << "the car is far from the door";
    EXPECT_FALSE(door->UIcursor->activeSelf());

    SceneObject& car = *manager->PlayerCar;
    // Puts the car about 6.8 units from the door's centre: the root of 9 + 1 + 36. The ten frames
    // that follow let the door notice it.
    car.transform().SetPositionAndRotation(doorCentre + Vec3(3, 1, 6), Euler(0, 180, 0));
    world.StepFrames(10);
    EXPECT_TRUE(door->Avaible);
    EXPECT_TRUE(door->UIcursor->activeSelf()) << "the cursor shows while the pointer rests on the door";
    pressE();
    EXPECT_TRUE(door->Open);
    Input::state().SetMousePosition({5, 5});
    world.StepFrames(2);
    EXPECT_FALSE(door->UIcursor->activeSelf());
    // With the pointer away the press must change nothing, so the door stays as it was: open.
    pressE();
    EXPECT_TRUE(door->Open) << "the pointer is off the door";
    Input::state().Reset();
}

// A picture from photo mode and one from the pause menu, through the city's own buttons.
class CityShots : public ::testing::Test {
protected:
    // The process id keeps test runs that go on side by side from deleting or finding each other's
    // pictures.
    fs::path pictures = fs::temp_directory_path() / ("tolvan-city-shots-" + std::to_string(::getpid()));
    TestWorld world{1.0f / 30.0f};
    // The old folder is removed first, so the first picture is Screen1 and cannot be a leftover.
    // The gallery is redirected before the scene loads, so nothing lands in the user's own
    // pictures.
    void SetUp() override {
        RegisterOnce();
        fs::remove_all(pictures);
        Gallery::SetPicturesFolderOverride(pictures);
        Screen::SetResolution(320, 180, false);
        // The event system gets the same size as the screen, so that a tap aimed at a widget hits
        // it.
        EventSystem::Of(world).SetScreenSize({320, 180});
        world.LoadSceneNow(scenes::kFreeRoamScene);
        world.StepSeconds(1.5);
    }
    // Ends the redirection before the folder is deleted, and puts the screen back for later tests.
    void TearDown() override {
        Gallery::SetPicturesFolderOverride(std::nullopt);
        Screen::Reset();
        fs::remove_all(pictures);
    }
    // Looks the widget up afresh at each tap and wants it shown, so a test can press only what a
    // player could see at that moment.
    void Tap(const std::string& root, const std::string& path) {
        tolvan::testing::TapWidget(world, tolvan::testing::ShownWidget(world, root, path), path);
    }
    bool Saved(const char* name) const { return fs::exists(pictures / "Tolvan" / name); }
};

// Follows one picture from the HUD's button to the return to driving: photo mode takes the
// player's car and hides the HUD, the file appears, then both are given back.
TEST_F(CityShots, PhotoModeStopsTheCarAndItsShutterSavesScreenOneAndComesBack) {
    auto* manager = world.FindObjectOfType<FreeRoamManager>();
    ASSERT_TRUE(manager && manager->PlayerCar);
    PhotoModePlus* photo = Only<PhotoModePlus>(world);
    Tap("Free Roam HUD", "Race Panel/Photo Button");
    ASSERT_TRUE(photo->active());
    EXPECT_EQ(photo->Car.get(), manager->PlayerCar.get());
    EXPECT_FALSE(world.Find("Free Roam HUD")) << "the whole HUD gives way to the picture";
    Tap("Photo Mode UI", "Photo Panel/Shutter Button");
    // The time is split in two: the file must exist after 2.5 s, while photo mode may last until 5
    // s in all.
    world.StepSeconds(2.5);
    EXPECT_TRUE(Saved("Screen1.png"));
    world.StepSeconds(2.5);
    EXPECT_FALSE(photo->active());
    EXPECT_TRUE(world.Find("Free Roam HUD"));
    EXPECT_TRUE(tolvan::testing::ShownWidget(world, "Free Roam HUD", "Race Panel/Photo Button"));
}

// Taking the picture means leaving the pause for a while, so three moments are checked: paused
// before the tap, running 1 s after it, and paused again 5 s after it with the file written.
TEST_F(CityShots, ThePauseMenusShutterEndsPaused) {
    Tap("Free Roam HUD", "Race Panel/Pause Button");
    auto* manager = world.FindObjectOfType<FreeRoamManager>();
    ASSERT_TRUE(manager->IsPaused);
    Tap("Free Roam HUD", "Pause Panel/Photo Button");
    world.StepSeconds(1);
    EXPECT_FALSE(manager->IsPaused) << "resumed for the picture, the pause menu out of it";
    world.StepSeconds(4);
    EXPECT_TRUE(Saved("Screen1.png"));
    EXPECT_TRUE(manager->IsPaused);
    // The flag and the clock are checked apart, since a menu marked as paused over a running world
    // would be wrong.
    EXPECT_EQ(world.timeScale(), 0);
    EXPECT_TRUE(tolvan::testing::ShownWidget(world, "Free Roam HUD", "Pause Panel/Resume Button"));
}

// The race version of the same shot. It loads a track and not the city, so it makes its own
// folder, screen size and world in place of the fixture's.
TEST(RaceShots, ThePauseMenusShutterEndsWithTheRacePaused) {
    RegisterOnce();
    const fs::path pictures = fs::temp_directory_path() / ("tolvan-race-shots-" + std::to_string(::getpid()));
    fs::remove_all(pictures);
    Gallery::SetPicturesFolderOverride(pictures);
    Screen::SetResolution(320, 180, false);
    TestWorld world{1.0f / 30.0f};
    EventSystem::Of(world).SetScreenSize({320, 180});
    // The race type is stored before the load, so it is there when the track's race is set up.
    Vrak::Keys::Set(Vrak::Keys::kRaceType, Vrak::RaceType::Circuit);
    world.LoadSceneNow("Ovalis");
    world.StepFrame();
    Vrak::RaceManager* race = Vrak::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    // Waits for the start for at most 300 frames, 10 s at 1/30 s each. The limit keeps a race that
    // never starts from hanging the run; the ASSERT after it reports that case.
    for (int i = 0; i < 300 && !race->raceStarted; ++i) world.StepFrame();
    ASSERT_TRUE(race->raceStarted);
    tolvan::testing::TapWidget(world, tolvan::testing::ShownWidget(world, "Race HUD", "Race Panel/Pause Button"), "pause");
    // Confirms the pause first, so that the Paused state at the end is a real return and not one
    // that was never reached.
    ASSERT_EQ(race->_raceState, Vrak::RaceState::Paused);
    tolvan::testing::TapWidget(world, tolvan::testing::ShownWidget(world, "Race HUD", "Pause Panel/Photo Button"), "photo");
    world.StepSeconds(1);
    EXPECT_EQ(race->_raceState, Vrak::RaceState::Racing) << "the race runs while the picture is taken";
    world.StepSeconds(4);
    EXPECT_TRUE(fs::exists(pictures / "Tolvan" / "Screen1.png"));
    EXPECT_EQ(race->_raceState, Vrak::RaceState::Paused);
    EXPECT_EQ(world.timeScale(), 0);
    Gallery::SetPicturesFolderOverride(std::nullopt);
    Screen::Reset();
    fs::remove_all(pictures);
}

TEST(TheMagazineCover, HoldsItsCaptureBridgeAsItsScript) {
    RegisterOnce();
    TestWorld world{1.0f / 60.0f};
    world.LoadSceneNow(scenes::kMagazineCoverScene);
    world.StepFrames(2);
    auto* cover = world.FindObjectOfType<Vrak::MagazineCover>();
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(cover->Script);
    // Compares the addresses of the owning objects: the script must sit on the cover's own object,
    // not elsewhere in the scene.
    EXPECT_EQ(&cover->Script->gameObject(), &cover->gameObject());
}

// Exactly one capture component is allowed, so one key press cannot set off two captures.
TEST(TheTitle, CarriesTheDevelopersCaptureKey) {
    RegisterOnce();
    TestWorld world{1.0f / 60.0f};
    world.LoadSceneNow(scenes::kTitleScene);
    world.StepFrame();
    ScreenShot* key = Only<ScreenShot>(world);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->ScreenShotSound);
}

// Covers the way in and the way out: the stored choice decides which car is built, and the back
// button must lead to the older garage.
TEST(TheOlderShowcase, BuildsTheCarChosenInTheOlderGarageAndGoesBack) {
    RegisterOnce();
    TestWorld world{1.0f / 60.0f};
    Settings::SetInt("CarSelected", 1);
    world.LoadSceneNow(scenes::kOlderShowcaseScene);
    world.StepFrames(2);
    CarSpawner* spawner = Only<CarSpawner>(world);
    ASSERT_NE(spawner, nullptr);
    // At least two cars are needed, because index 1 is read below.
    ASSERT_GE(spawner->Cars.size(), 2u);
    ASSERT_TRUE(spawner->Spawned);
    EXPECT_TRUE(spawner->Spawned->activeInHierarchy());
    // The stored choice counts from zero, so 1 means the second entry. The "(Clone)" ending shows
    // that a copy of the listed car was made and not the entry itself shown.
    EXPECT_EQ(spawner->Spawned->name(), spawner->Cars[1]->name() + "(Clone)");
    tolvan::testing::TapWidget(world, tolvan::testing::ShownWidget(world, "UI", "Top Bar/Back Button"), "BACK");
    world.StepFrames(2);
    EXPECT_EQ(world.activeScene().name(), scenes::kOlderGarageScene);
}

}  // namespace

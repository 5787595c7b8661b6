// The magazine-cover studio as the player reaches it: from a won cover race's exit,
// through the offer and the shot, to the picture in the gallery and back to the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "common/Keys.h"
#include "garage/ModelViewControls.h"
#include "garage/ViewDrag.h"
#include "menus/CursorScript.h"
#include "menus/MagazineCover.h"
#include "platform/input/Cursor.h"
#include "platform/input/Input.h"
#include "platform/assets/Resources.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Gallery.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "scenes/MagazineCoverScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace tolvan;
using namespace Vrak;

namespace {

// Plays the studio at 30 frames a second with the gallery redirected to a folder of its own, so
// that pictures can be counted without touching the player's real ones.
class CoverStudio : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 30.0f};
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path pictures = fs::temp_directory_path() / ("tolvan-studio-" + std::to_string(::getpid()));

    void SetUp() override {
        Log::SetQuiet(true);
        Resources::Initialise();
        scenes::RegisterAll();
        // The mouse positions in the tests are pixels of this size; {640, 360}, for one, is its
        // middle.
        EventSystem::Of(world).SetScreenSize({1280, 720});
        // A folder left by an earlier process with the same id would spoil the picture counts.
        fs::remove_all(pictures);
        Gallery::SetPicturesFolderOverride(pictures);
    }
    void TearDown() override {
        // The override is static and would outlast the fixture, so it is lifted before the folder
        // it names is deleted.
        Gallery::SetPicturesFolderOverride(std::nullopt);
        fs::remove_all(pictures);
    }
    bool RunUntil(const std::string& scene, double seconds) {
        // Counts frames at the world's rate, so 3 seconds is at most 90 steps. It stops as soon as
        // the scene is active, and takes no step if it already is.
        for (int frame = 0; frame < seconds * 30 && world.activeScene().name() != scene; ++frame) world.StepFrame();
        return world.activeScene().name() == scene;
    }
    void Press(const std::string& name) {
        SceneObject* o = world.Find(name);
        // Press calls the button directly, which needs no pointer over it, so being on screen has
        // to be checked separately. A failure here leaves only this helper.
        ASSERT_TRUE(o && o->activeInHierarchy()) << name << " is not on screen";
        o->GetComponent<Button>()->Press();
        world.StepFrame();
    }
    size_t Pictures() const {
        size_t n = 0;
        // The album folder may not exist before the first picture, and iterating a missing
        // directory throws, so that case counts as 0.
        if (fs::is_directory(pictures / "Tolvan"))
            for (const auto& e : fs::directory_iterator(pictures / "Tolvan")) n += e.path().extension() == ".png" ? 1 : 0;
        return n;
    }
};

TEST_F(CoverStudio, AWonCoverRaceLeadsToTheShootAndThePictureLandsInTheAlbum) {
    Keys::Set(Keys::kRaceType, RaceType::Circuit);
    Keys::Set(Keys::kOpponents, 0);
    world.LoadSceneNow(scenes::TrackScenes().front());
    world.StepSeconds(3);
    ASSERT_TRUE(RaceManager::instance);
    ASSERT_TRUE(RaceUI::instance);
    // The race is made a won cover race by hand just before Exit, which is where the way to the
    // studio is chosen.
    Keys::Set(Keys::kCoverRace, 1);
    RaceManager::instance->_Finishedposition = 1;
    RaceUI::instance->Exit();
    ASSERT_TRUE(RunUntil("MagazineCover", 3));
    world.StepFrame();
    // The mark is used up by the visit, so that a later race's exit does not lead here again.
    EXPECT_EQ(Keys::Get(Keys::kCoverRace), 0);

    auto* shoot = world.FindObjectOfType<MagazineCover>();
    ASSERT_NE(shoot, nullptr);
    ASSERT_TRUE(shoot->playerCar) << "the stored car stands in the studio";
    ASSERT_FALSE(shoot->Elements.empty());
    // The two lists run side by side: the same Index picks an element and its reflection, so they
    // must be equally long.
    EXPECT_EQ(shoot->Elements.size(), shoot->cubeMap.size());
    EXPECT_EQ(RenderSettings::customReflection, shoot->cubeMap[static_cast<size_t>(shoot->Index)]);
    EXPECT_FALSE(shoot->Covers.empty());
    EXPECT_GE(shoot->positionCam.size(), 2u);
    ASSERT_TRUE(shoot->ScreenShotSound) << "the shutter clip is shipped";

    // Over the car the pointer becomes the viewfinder.
    world.StepFrames(2);
    auto* pointer = shoot->playerCar->GetComponent<CursorScript>();
    ASSERT_NE(pointer, nullptr);
    ASSERT_TRUE(pointer->Over);
    // The mouse position comes from projecting the car through the studio's camera, so it follows
    // if either is moved.
    const Vec3 onScreen = shoot->cam->WorldToScreenPoint(shoot->playerCar->transform().position());
    Input::state().SetMousePosition({onScreen.x, onScreen.y});
    world.StepFrames(2);
    EXPECT_EQ(Cursor::texture(), pointer->Over);
    // A corner of the screen away from the car, where the default pointer has to return.
    Input::state().SetMousePosition({2, 2});
    world.StepFrames(2);
    EXPECT_EQ(Cursor::texture(), nullptr);

    Press("Accept");
    Press("Camera Button");
    EXPECT_EQ(shoot->indexCam, 1);
    Press("Shoot Button");
    world.StepSeconds(3);
    EXPECT_EQ(Pictures(), 1u);
    ASSERT_TRUE(RunUntil(scenes::kMenuScene, 6));
    // Counted again after leaving, to show that the way out to the menu saves no second picture.
    EXPECT_EQ(Pictures(), 1u);
}

TEST_F(CoverStudio, TheKeysOrbitTheCameraRoundTheCarAndADragPansIt) {
    Input::state().Reset();
    world.LoadSceneNow(scenes::kMagazineCoverScene);
    world.StepFrames(2);
    SceneObject* rig = world.Find("Camera Rig");
    ASSERT_NE(rig, nullptr);
    auto* orbit = rig->GetComponent<ModelViewControls>();
    ASSERT_NE(orbit, nullptr) << "the studio's camera orbits";
    ASSERT_NE(rig->GetComponent<ViewDrag>(), nullptr) << "the studio's view pans";
    // The orbit turns the rig about its own place, and the camera is carried round with it. That
    // is why the distance to the rig's position serves as the radius below.
    EXPECT_EQ(orbit->targetObject.get(), rig);
    auto* shoot = world.FindObjectOfType<MagazineCover>();
    ASSERT_NE(shoot, nullptr);
    Transform& cam = shoot->Cam->transform();
    const Vec3 pivot = rig->transform().position();
    EXPECT_NEAR(glm::length(cam.position() - Vec3(4.6f, 1.5f, -5.2f)), 0, 1e-3f) << "the first place is the shipped one";

    // Held right for a second: the camera circles the car at the same distance, still aimed at it.
    const float distance = glm::length(cam.position() - pivot);
    ASSERT_TRUE(Input::state().SetAxis("Horizontal", 1));
    world.StepFrames(30);
    Input::state().SetAxis("Horizontal", 0);
    // One step of the sensitivity per frame, negative for right: 30 frames at a sensitivity of 2
    // would give -60 degrees.
    EXPECT_NEAR(orbit->xDeg, -30 * orbit->sensitivity, 1e-3f);
    EXPECT_NEAR(glm::length(cam.position() - pivot), distance, 1e-3f);
    // A camera that had not moved would also keep its distance, so the change of place is checked
    // as well.
    EXPECT_GT(glm::length(cam.position() - Vec3(4.6f, 1.5f, -5.2f)), 1.0f);
    // A cosine above 0.999 allows an error of about 2.5 degrees in the aim.
    EXPECT_GT(glm::dot(Rotate(cam.rotation(), Vector3::forward), glm::normalize(pivot - cam.position())), 0.999f);

    // The stick's other axis leaves the rig level: no camera place goes under the floor.
    ASSERT_TRUE(Input::state().SetAxis("Vertical", 1));
    world.StepFrames(60);
    Input::state().SetAxis("Vertical", 0);
    EXPECT_FLOAT_EQ(orbit->yDeg, static_cast<float>(orbit->yMaxLimit));
    for (size_t k = 0; k < shoot->positionCam.size(); ++k) {
        // Each call moves one place on, so as many calls as there are places go once round the
        // list.
        shoot->SetCameraPosition();
        world.StepFrame();
        EXPECT_GT(cam.position().y, 0.3f) << "camera place " << shoot->indexCam;
    }

    // A drag to the right moves the camera to its right; a long one stops at the
    // studio's edge, above the floor.
    auto drag = [&](Vec2 from, Vec2 to) {
        const Vec3 before = rig->transform().position();
        // Press, move and release each get a frame of their own, so that the drag is seen as held
        // between two mouse positions. The result is how far the rig moved.
        Input::state().SetMousePosition(from);
        Input::state().PressMouseButton(0);
        world.StepFrame();
        Input::state().SetMousePosition(to);
        world.StepFrame();
        Input::state().ReleaseMouseButton(0);
        world.StepFrame();
        return rig->transform().position() - before;
    };
    // Taken after the last change of camera place, since right depends on where the camera now
    // looks.
    const Vec3 right = Rotate(cam.rotation(), Vector3::right);
    const Vec3 moved = drag({640, 360}, {840, 360});
    EXPECT_GT(glm::length(moved), 0.5f);
    EXPECT_GT(glm::dot(glm::normalize(moved), right), 0.9f);
    // Two drags over the full height of 720 pixels, to push the view against its lower limit
    // rather than merely near it.
    drag({640, 0}, {640, 720});
    drag({640, 0}, {640, 720});
    // The rig may come to rest exactly on the limit, so a small allowance covers float rounding.
    EXPECT_GE(rig->transform().position().y, 0.3f - 1e-4f);
    EXPECT_GT(cam.position().y, 0.3f);
    Input::state().Reset();
}

}  // namespace

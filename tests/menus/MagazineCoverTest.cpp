/*
 * Plays the magazine cover studio through simulated time, from the stored car being placed on a
 * random set to the return to the menu. The fixture builds the studio by hand; each test then
 * steps a frame for the start-up, accepts or declines the offer, and advances the clock in pieces
 * that stop just before or after an expected event. Pictures go to a temporary folder, so saving
 * is checked on real files. Options are stored before the studio is built. A separate table covers
 * the reputation panel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "menus/LoadREP.h"
#include "menus/MagazineCover.h"
#include "platform/render/Antialiasing.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/services/Gallery.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace tolvan;
using Vrak::MagazineCover;
namespace Keys = Vrak::Keys;

namespace {

class CoverShoot : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path pictures = fs::temp_directory_path() / ("tolvan-cover-" + std::to_string(::getpid()));
    MagazineCover* shoot = nullptr;
    AudioSource* source = nullptr;

    void SetUp() override {
        // A folder left by an aborted run with the same id would spoil the picture counts.
        fs::remove_all(pictures);
        Gallery::SetPicturesFolderOverride(pictures);
        // Screen and render settings are static, so values from an earlier test would otherwise
        // carry over.
        Screen::Reset();
        RenderSettings::Reset();
        for (const char* name : {"CarMenu", "Blank"}) World::RegisterScene(name, [](World&, Scene&) {});
        // The stored vehicle name is looked up under PlayerVehicles/, so Rondine becomes
        // PlayerVehicles/Rondine. DefaultCar is registered too because it is the fallback.
        for (const char* car : {"PlayerVehicles/DefaultCar", "PlayerVehicles/Rondine"})
            World::RegisterTemplate(car, [](SceneObject& root) { root.AddComponent<VehicleController>(); });
        world.LoadSceneNow("Blank");
    }
    void TearDown() override {
        // The override is static as well and must not outlive the test that set it.
        Gallery::SetPicturesFolderOverride(std::nullopt);
        fs::remove_all(pictures);
    }

    // A studio with the given numbers of sets, reflections, covers and camera positions.
    MagazineCover& Build(int sets = 2, int reflections = 2, int covers = 3, int positions = 3) {
        SceneObject& o = world.CreateObject("Magazine Cover");
        source = &o.AddComponent<AudioSource>();
        source->playOnAwake = false;
        // Opened before the component is added and kept until Build returns, so it spans the
        // filling of all the fields below.
        World::AwakeBatch batch(world);
        auto& s = o.AddComponent<MagazineCover>();
        for (int k = 0; k < sets; ++k) s.Elements.push_back(world.CreateObject("Set " + std::to_string(k)));
        for (int k = 0; k < reflections; ++k) s.cubeMap.push_back(std::make_shared<Cubemap>(16, "Reflection " + std::to_string(k)));
        SceneObject& coverUi = world.CreateObject("Cover UI");
        for (int k = 0; k < covers; ++k) {
            SceneObject& cover = coverUi.CreateChild("Cover " + std::to_string(k));
            cover.AddComponent<Image>();
            // Covers start hidden, so ActiveCovers later counts just the one the studio chose.
            cover.SetActive(false);
            s.Covers.push_back(cover);
        }
        s.CoverUI = coverUi;
        for (const char* name : {"Offer", "Shoot", "Camera"}) world.CreateObject(name);
        s.message = *world.Find("Offer");
        s.ShootButton = *world.Find("Shoot");
        s.CameraButton = *world.Find("Camera");
        SceneObject& camera = world.CreateObject("Main Camera");
        s.cam = camera.AddComponent<Camera>();
        s.Cam = camera;
        // The x value equals the index, which lets a test tell the positions apart by x alone.
        for (int k = 0; k < positions; ++k) s.positionCam.push_back({static_cast<float>(k), 1, -5});
        s.Fade = world.CreateObject("Fade").AddComponent<Image>();
        s.ScreenShotSound = AudioClip::Create("Shutter", 44100, 1, 22050);
        shoot = &s;
        return s;
    }
    // The album folder may not exist before the first save; that counts as empty, not as an error.
    std::vector<fs::path> Album() const {
        std::vector<fs::path> out;
        if (fs::is_directory(pictures / "Tolvan"))
            for (const auto& e : fs::directory_iterator(pictures / "Tolvan")) out.push_back(e.path());
        return out;
    }
    // A camera without the effect counts as off, the same as one whose effect is disabled.
    bool AntialiasingOn() const {
        auto* effect = shoot->cam->gameObject().GetComponent<Antialiasing>();
        return effect && effect->enabled();
    }
    int ActiveCovers() const {
        int n = 0;
        for (const auto& c : shoot->Covers) n += c->activeSelf() ? 1 : 0;
        return n;
    }
};

// Both race flags are stored as 1 first, so reading 0 afterwards proves that the start-up cleared
// them.
TEST_F(CoverShoot, StartingClearsTheRaceFlagsAndPutsTheStoredCarOnASet) {
    Keys::Set(Keys::kMultiplayer, 1);
    Keys::Set(Keys::kCoverRace, 1);
    Settings::SetString("PlayerVehicle", "Rondine");
    Build();
    world.StepFrame();
    EXPECT_EQ(Keys::Get(Keys::kMultiplayer), 0);
    EXPECT_EQ(Keys::Get(Keys::kCoverRace), 0);
    ASSERT_TRUE(shoot->playerCar);
    EXPECT_EQ(shoot->playerCar->name(), "Rondine(Clone)");
    EXPECT_FALSE(shoot->playerCar->GetComponent<VehicleController>()->canControl);
    EXPECT_TRUE(shoot->message->activeSelf());
    EXPECT_FALSE(shoot->CoverUI->activeSelf());
    EXPECT_FALSE(shoot->ShootButton->activeSelf());
    EXPECT_FALSE(shoot->CameraButton->activeSelf());
    // Exactly the chosen set shows, and the car sees that set's reflection.
    for (size_t k = 0; k < shoot->Elements.size(); ++k)
        EXPECT_EQ(shoot->Elements[k]->activeSelf(), static_cast<int>(k) == shoot->Index);
    EXPECT_EQ(RenderSettings::customReflection, shoot->cubeMap[static_cast<size_t>(shoot->Index)]);
}

TEST_F(CoverShoot, AStoredCarThatDoesNotExistGivesWayToTheDefaultCar) {
    Settings::SetString("PlayerVehicle", "NoSuchCar");
    LogCapture log;
    Build();
    world.StepFrame();
    ASSERT_TRUE(shoot->playerCar);
    EXPECT_EQ(shoot->playerCar->name(), "DefaultCar(Clone)");
    EXPECT_TRUE(log.Contains("NoSuchCar"));
}

TEST_F(CoverShoot, SetsWithoutAReflectionEachAreNeverPicked) {
    LogCapture log;
    Build(/*sets=*/3, /*reflections=*/2);
    // Taken before the first frame, because the start-up cuts the list to two sets and index 2 no
    // longer exists afterwards.
    SceneObject& extra = *shoot->Elements[2];
    world.StepFrame();
    EXPECT_TRUE(log.Contains("3 sets but 2 reflections"));
    EXPECT_EQ(shoot->Elements.size(), 2u);
    EXPECT_FALSE(extra.activeSelf());
    // The set is random, so one draw proves little. If the third of three sets could be drawn
    // evenly, 40 draws would miss it about once in ten million runs.
    for (int draw = 0; draw < 40; ++draw) {
        shoot->RandomizeBackground();
        ASSERT_LT(shoot->Index, 2);
        EXPECT_EQ(RenderSettings::customReflection, shoot->cubeMap[static_cast<size_t>(shoot->Index)]);
    }
}

// Follows one shot along its timeline, counted from Shoot: nothing saved at 1.9 s, saved by 2.2 s,
// silent at 3.9 s, shutter heard by 4.2 s, cover hidden by 4.8 s and the menu loaded by 6.9 s. The
// second pass repeats it in trailer mode, without a cover.
TEST_F(CoverShoot, TheShotIsTakenOnceWithTheCoverAndSavedAsAPicture) {
    for (int trailer : {0, 1}) {
        SCOPED_TRACE(trailer);
        // The first pass ends in CarMenu, so each pass goes back to an empty scene before it
        // builds a new studio.
        world.LoadSceneNow("Blank");
        fs::remove_all(pictures);
        Keys::Set(Keys::kTrailerMode, trailer);
        Build();
        world.StepFrame();
        shoot->Accept();
        EXPECT_FALSE(shoot->message->activeSelf());
        EXPECT_TRUE(shoot->ShootButton->activeSelf());
        EXPECT_TRUE(shoot->CameraButton->activeSelf());
        // In trailer mode no cover is chosen: the picture shows the car alone.
        EXPECT_EQ(shoot->CoverUI->activeSelf(), trailer == 0);
        EXPECT_EQ(ActiveCovers(), trailer == 0 ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(shoot->CoverImage), trailer == 0);
        if (trailer == 0) {
            EXPECT_EQ(shoot->CoverImage.get(), shoot->Covers[static_cast<size_t>(shoot->CoverSelected)]->GetComponent<Image>());
            // Until the shot the cover is a half-transparent dark preview; it must turn fully
            // white before the screen is read, or the picture would show the dimmed version.
            EXPECT_FLOAT_EQ(shoot->CoverImage->color.a, 0.5f);
            EXPECT_FLOAT_EQ(shoot->CoverImage->color.r, 0);
        }

        shoot->Shoot();
        shoot->Shoot();  // a second press during the shot
        EXPECT_TRUE(shoot->IsShooting);
        EXPECT_FALSE(shoot->ShootButton->activeSelf());
        EXPECT_FALSE(shoot->CameraButton->activeSelf());
        world.StepSeconds(1.9);  // 0.5 + 0.5 + a frame + 1 s: read but not yet saved
        EXPECT_TRUE(Album().empty());
        if (trailer == 0) {
            EXPECT_EQ(shoot->CoverImage->color, Color::white());
        }
        world.StepSeconds(0.3);
        ASSERT_EQ(Album().size(), 1u);
        const fs::path picture = Album().front();
        EXPECT_EQ(shoot->savedPicture, picture);
        EXPECT_TRUE(picture.filename().string().starts_with("Magazine"));
        EXPECT_EQ(picture.extension(), ".png");
        // The whole screen, 24-bit RGB; headless the screen reads black.
        std::ifstream in(picture, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), 26u);
        // Offset 25 is the colour type: 8 signature bytes, 4 for the length and 4 for the chunk
        // name, then width and height with 4 each, and the bit depth at 24.
        EXPECT_EQ(bytes[25], 2) << "PNG colour type 2 is RGB without alpha";
        auto decoded = DecodeImage(bytes, kShippedPictureBudget);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, Screen::width());
        EXPECT_EQ(decoded->height, Screen::height());
        EXPECT_EQ(decoded->rgba[0], 0);
        // The file has no alpha, so the decoder fills in 255.
        EXPECT_EQ(decoded->rgba[3], 255);

        world.StepSeconds(1.7);
        EXPECT_FALSE(source->isPlaying());
        world.StepSeconds(0.3);  // the shutter sounds 2 s after the save
        ASSERT_EQ(source->oneShots().size(), 1u);
        EXPECT_EQ(source->oneShots().front().clip, shoot->ScreenShotSound);
        EXPECT_FLOAT_EQ(source->oneShots().front().volumeScale, 1);
        world.StepSeconds(0.6);
        EXPECT_FALSE(shoot->CoverUI->activeSelf());
        world.StepSeconds(2.1);  // the fade takes 2 s
        EXPECT_EQ(world.activeScene().name(), "CarMenu");
        EXPECT_EQ(Album().size(), 1u) << "the shot was taken once";
    }
}

// The effect goes off at the press, comes on for the shot and ends at the player's option. With
// the option on it must still go off first, which is why the first check does not depend on it.
TEST_F(CoverShoot, TheAntialiasingEffectStaysOnAfterTheShotOnlyWhenTheOptionIsOn) {
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        world.LoadSceneNow("Blank");
        Keys::Set(Vrak::Keys::kAntialiasing, option);
        Build();
        world.StepFrame();
        shoot->Accept();
        shoot->Shoot();
        EXPECT_FALSE(AntialiasingOn());
        world.StepSeconds(1.0);
        EXPECT_TRUE(AntialiasingOn()) << "on for the shot";
        // This reaches 5.2 s after the press. The shutter comes after 3.9 s and the fade adds 2 s,
        // so the studio and its camera still exist here.
        world.StepSeconds(4.2);
        EXPECT_EQ(AntialiasingOn(), option == 1);
    }
}

// The camera starts at position 0, so the first press gives 1, and the step after the last
// position returns to 0.
TEST_F(CoverShoot, TheCameraPositionsGoRoundInTurn) {
    Build(2, 2, 3, /*positions=*/3);
    world.StepFrame();
    std::vector<float> seen;
    for (int press = 0; press < 4; ++press) {
        shoot->SetCameraPosition();
        seen.push_back(shoot->Cam->transform().localPosition().x);
    }
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 0, 1}));
}

TEST_F(CoverShoot, DecliningFadesBackToTheMenuWithoutAPicture) {
    Build();
    world.StepFrame();
    shoot->Decline();
    EXPECT_FALSE(shoot->message->activeSelf());
    world.StepSeconds(1.0);
    EXPECT_EQ(world.activeScene().name(), "Blank");
    // One second into the two-second fade the image should be about half opaque.
    EXPECT_GT(shoot->Fade->color.a, 0.4f);
    world.StepSeconds(1.2);
    EXPECT_EQ(world.activeScene().name(), "CarMenu");
    EXPECT_TRUE(Album().empty());
}

TEST_F(CoverShoot, AShotThatCannotBeSavedIsLoggedAndReportedAndTheSceneStillLeaves) {
    // The pictures folder is a file: nothing can be made under it.
    fs::create_directories(pictures.parent_path());
    // With a plain file in the folder's place the album cannot be created, so the save fails while
    // the screen is still read: shot is set and savedPicture stays empty.
    std::ofstream(pictures) << "not a folder";
    LogCapture log;
    Build();
    world.StepFrame();
    shoot->Accept();
    shoot->Shoot();
    world.StepSeconds(2.5);
    ASSERT_TRUE(shoot->shot);
    EXPECT_FALSE(shoot->savedPicture);
    EXPECT_TRUE(log.Contains("The cover was not saved"));
    world.StepSeconds(5);
    EXPECT_EQ(world.activeScene().name(), "CarMenu");
    fs::remove(pictures);
}

// The reputation must be above the goal, so 5 against 5 stays hidden. A missing key counts as 0,
// which hides the panel for goal 0 and shows it for goal -1.
TEST(CoverReputationPanel, ShowsOnlyOncePastTheGoal) {
    struct Case {
        std::optional<int> stored;
        int goal;
        bool shown;
    } cases[] = {{std::nullopt, 0, false}, {std::nullopt, -1, true}, {10, 5, true}, {5, 5, false}, {4, 5, false}};
    for (const Case& c : cases) {
        tolvan::testing::TestWorld world;
        if (c.stored) Keys::Set(Keys::kCoverReputation, *c.stored);
        auto& panel = world.Spawn<Vrak::LoadREP>("Cover Offer");
        panel.RepGoal = c.goal;
        panel.LoadPannel = world.CreateObject("Load Panel");
        panel.LoadPannel->SetActive(false);
        world.StepFrame();
        EXPECT_EQ(panel.LoadPannel->activeSelf(), c.shown) << "stored " << c.stored.value_or(-999) << ", goal " << c.goal;
    }
}

}  // namespace

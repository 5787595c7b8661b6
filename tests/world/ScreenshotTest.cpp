/*
 * Tests the ways a picture is taken and stored: the timed shutter, the capture moved into the
 * album, the direct gallery save and the key capture. Folders sends pictures and data to a
 * temporary tree and shrinks the screen, and Shutter and Bridge build their scenes on top of it. A
 * test starts a shot, steps the world past its waits, then checks the scene and the files on disk.
 * Stored counters and files from earlier shots affect the next name, so the order of shots within
 * a test matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Animator.h"
#include "platform/render/Antialiasing.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/ScreenRead.h"
#include "platform/services/Gallery.h"
#include "platform/store/SettingsStore.h"
#include "support/TestWorld.h"
#include "world/GallerySaver.h"
#include "world/PhotoModePlus.h"
#include "world/ScreenShot.h"
#include "world/ScreenShotBridge.h"
#include "world/TakeAscreenShot.h"
#include "world/TakeScreenShot.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::TestWorld;

// A pictures folder and a data folder of the test's own.
class Folders : public ::testing::Test {
protected:
    // The process id keeps runs at the same time apart. Members are initialised in order of
    // declaration, so root must stay above the paths built from it.
    fs::path root = fs::temp_directory_path() / ("tolvan-shots-" + std::to_string(::getpid()));
    fs::path pictures = root / "Pictures";
    fs::path data = root / "data";
    fs::path album = pictures / "Tolvan";

    void SetUp() override {
        fs::remove_all(root);
        Gallery::SetPicturesFolderOverride(pictures);
        ScreenCapture::SetFolder(data);
        Input::state().Reset();
        Screen::SetResolution(160, 90, false);  // small pictures keep the encoding quick
    }
    // The folders, input and screen size are shared by the whole process, so they are put back for
    // the tests that follow.
    void TearDown() override {
        Gallery::SetPicturesFolderOverride(std::nullopt);
        ScreenCapture::SetFolder(Settings::DataFolder());
        Input::state().Reset();
        Screen::Reset();
        fs::remove_all(root);
    }
    // A missing album gives an empty list, which is how a test sees that nothing was saved yet.
    // Directory order is unspecified, so the names are sorted to compare with a fixed list.
    std::vector<std::string> AlbumFiles() const {
        std::vector<std::string> names;
        if (fs::is_directory(album))
            for (const auto& e : fs::directory_iterator(album)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

class Shutter : public Folders {
protected:
    TestWorld world{0.05f};
    TakeAscreenShot* shutter = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* canvasToShow = nullptr;
    SceneObject* minimap = nullptr;
    SceneObject* minimapToEnable = nullptr;
    Camera* camera = nullptr;
    AudioSource* sound = nullptr;

    // Without a canvas to show, the hidden canvas itself has to come back; with one, that is shown
    // instead. The capture component sits on the shutter's object but is not assigned, and the
    // closing frame lets the shutter find it.
    void Build(bool withCanvasToShow) {
        canvas = &world.CreateObject("HUD");
        canvasToShow = withCanvasToShow ? &world.CreateObject("Other HUD") : nullptr;
        minimap = &world.CreateObject("Minimap");
        minimapToEnable = &world.CreateObject("Minimap Again");
        minimapToEnable->SetActive(false);
        camera = &world.CreateObject("Main Camera").AddComponent<Camera>();
        SceneObject& o = world.CreateObject("Shutter");
        sound = &o.AddComponent<AudioSource>();
        sound->playOnAwake = false;
        o.AddComponent<TakeScreenShot>();
        shutter = &o.AddComponent<TakeAscreenShot>();
        shutter->Canvas = canvas;
        shutter->CanvasToShow = canvasToShow;
        shutter->MiniMap = minimap;
        shutter->MiniMapToEnable = minimapToEnable;
        shutter->cam = *camera;
        shutter->ScreenShotSound = std::make_shared<AudioClip>("Shutter", 1, 22050, std::vector<float>(22050, 0.1f));
        world.StepFrame();
    }
    // A camera without the component counts as off: Build adds none, so the shutter has to provide
    // it.
    bool AntialiasingOn() const {
        auto* aa = camera->gameObject().GetComponent<Antialiasing>();
        return aa && aa->enabled();
    }
};

// What is hidden at each step of the shot and what comes back, on the test's clock.
TEST_F(Shutter, HidesCapturesSavesSoundsAndRestoresOnItsTimeline) {
    Build(false);
    ASSERT_EQ(shutter->Script.get(), shutter->gameObject().GetComponent<TakeScreenShot>()) << "taken at the first frame";
    // The checks bracket the steps: the hiding falls between 0.3 and 0.7 s, the capture by 1.2,
    // the file by 2.2, the sound by 4.2 and the return of the interface by 4.7. A changed wait in
    // the shutter needs new step lengths here.
    shutter->Shoot();
    EXPECT_TRUE(shutter->IsShooting);
    world.StepSeconds(0.3);
    EXPECT_TRUE(canvas->activeSelf()) << "the first wait";
    world.StepSeconds(0.4);  // 0.7 s
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_FALSE(minimap->activeSelf());
    EXPECT_TRUE(AntialiasingOn());
    EXPECT_FALSE(shutter->shot) << "captured only after the second wait";
    world.StepSeconds(0.5);  // 1.2 s
    ASSERT_TRUE(shutter->shot);
    EXPECT_EQ(shutter->shot->width(), Screen::width());
    EXPECT_TRUE(AlbumFiles().empty()) << "saved a second later";
    world.StepSeconds(1);  // 2.2 s
    EXPECT_EQ(AlbumFiles(), std::vector<std::string>{"Screen1.png"});
    ASSERT_TRUE(shutter->savedPicture);
    EXPECT_FALSE(sound->isPlaying());
    world.StepSeconds(2);  // 4.2 s
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(canvas->activeSelf()) << "the interface stays hidden until the last wait";
    world.StepSeconds(0.5);  // 4.7 s
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_TRUE(minimapToEnable->activeSelf());
    EXPECT_FALSE(minimap->activeSelf()) << "the minimap to show is a separate object";
    EXPECT_FALSE(AntialiasingOn()) << "\"Antialiasing\" 0 turns it off again";
    EXPECT_FALSE(shutter->IsShooting);
    EXPECT_FALSE(shutter->enabled());
}

struct RestoreCase {
    bool canvasToShow;
    int antialiasing;
    int trailerMode;
    bool photoMode;
};

class ShutterRestore : public Shutter, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(ShutterRestore, BringsBackWhatTheOptionsAndTheSceneSay) {
    const RestoreCase c = GetParam();
    // Settings and animator come before Build, because Build already steps a frame in which the
    // shutter takes up its references.
    Settings::SetInt("Antialiasing", c.antialiasing);
    Settings::SetInt("TrailerMode", c.trailerMode);
    Animator& animation = world.CreateObject("Animation").AddComponent<Animator>();
    Build(c.canvasToShow);
    PhotoModePlus* photo = nullptr;
    if (c.photoMode) {
        // Photo mode needs a car to open, so it gets one. The assertion below makes sure that it
        // did open; otherwise the later check that it closed would pass without proving anything.
        photo = &shutter->gameObject().AddComponent<PhotoModePlus>();
        photo->Car = world.CreateObject("Car");
        photo->PlusUI = world.CreateObject("Photo Panel");
        photo->Enable(true);
        ASSERT_TRUE(photo->active());
    }
    shutter->Shoot();
    world.StepSeconds(0.7);
    EXPECT_EQ(animation.enabled(), c.trailerMode != 1) << "the trailer's animator stops during a shot";
    if (c.canvasToShow) { EXPECT_FALSE(canvasToShow->activeSelf()); }
    // 0.7 + 4.5 is 5.2 s, past the 4.7 s at which the timeline test finds the interface back.
    world.StepSeconds(4.5);
    EXPECT_FALSE(shutter->IsShooting);
    if (c.canvasToShow) {
        EXPECT_TRUE(canvasToShow->activeSelf());
        EXPECT_FALSE(canvas->activeSelf()) << "shown in place of the canvas";
    } else {
        EXPECT_TRUE(canvas->activeSelf());
    }
    EXPECT_EQ(AntialiasingOn(), c.antialiasing == 1);
    EXPECT_TRUE(animation.enabled());
    if (photo) {
        EXPECT_FALSE(photo->active()) << "photo mode is left after the picture";
        EXPECT_FALSE(photo->PlusUI->activeSelf());
    }
}

// The rows combine both values of two pairs: other canvas with antialiasing, and trailer mode with
// photo mode. Within a pair the values change together, so it takes the failing check to tell
// which one is at fault.
INSTANTIATE_TEST_SUITE_P(Table, ShutterRestore,
                         ::testing::Values(RestoreCase{false, 0, 0, false}, RestoreCase{true, 1, 0, false},
                                           RestoreCase{false, 0, 1, true}, RestoreCase{true, 1, 1, true}));

TEST_F(Shutter, TwoPressesWithinHalfASecondMakeOnePictureAndTheNextShotTheNextNumber) {
    Build(false);
    shutter->Shoot();
    // 0.3 s is still inside the first wait, before anything is hidden. The 5 s after the second
    // press are enough even for a shot that started anew.
    world.StepSeconds(0.3);
    shutter->Shoot();
    world.StepSeconds(5);
    EXPECT_EQ(AlbumFiles(), std::vector<std::string>{"Screen1.png"});
    shutter->Shoot();
    world.StepSeconds(5);
    EXPECT_EQ(AlbumFiles(), (std::vector<std::string>{"Screen1.png", "Screen2.png"}));
}

TEST_F(Shutter, APausedGameStaysPausedAndTheShotStillEnds) {
    Build(false);
    world.SetTimeScale(0);
    shutter->Shoot();
    world.StepSeconds(5);
    EXPECT_FALSE(shutter->IsShooting) << "the waits run on the real clock";
    // The shot must leave the time scale at 0; setting it to 1 at the end would unpause the game.
    EXPECT_EQ(world.timeScale(), 0);
    EXPECT_EQ(AlbumFiles(), std::vector<std::string>{"Screen1.png"});
}

TEST_F(Shutter, TheSavedPictureIsTheScreenAsTheWindowDrewIt) {
    Build(false);
    // In windowed mode the test plays the part of the window: the shot exists at 1.2 s, and its
    // pixels arrive with Deliver. They have to arrive before the file is written, which the
    // timeline test places between 1.2 and 2.2 s.
    ScreenRead::SetWindowed(true);
    shutter->Shoot();
    world.StepSeconds(1.2);
    ASSERT_TRUE(shutter->shot);
    const int w = Screen::width(), h = Screen::height();
    std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 4, 0);
    // Red, green and blue differ, so swapped channels would show. PNG is lossless, so the values
    // can be compared exactly after decoding.
    for (size_t i = 0; i < frame.size(); i += 4) frame[i] = 200, frame[i + 1] = 120, frame[i + 3] = 255;
    ScreenRead::Deliver(w, h, frame);
    ScreenRead::SetWindowed(false);
    world.StepSeconds(1.2);
    ASSERT_TRUE(shutter->savedPicture);
    std::ifstream in(*shutter->savedPicture, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = DecodeImage(bytes, PixelBudget{4096, 16'000'000});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, w);
    EXPECT_EQ(picture->rgba[0], 200);
    EXPECT_EQ(picture->rgba[1], 120);
}

class Bridge : public Folders {
protected:
    TestWorld world{0.05f};
    TakeScreenShot* take = nullptr;
    // This replaces the base SetUp, so it has to call it first, or the captures would not go to
    // the temporary folders.
    void SetUp() override {
        Folders::SetUp();
        take = &world.CreateObject("Capture").AddComponent<TakeScreenShot>();
        take->fileName = "shot";
        take->albumName = "Tolvan";
        world.StepFrame();
    }
};

TEST_F(Bridge, AnUndatedCaptureCountsFromZeroAndSkipsTakenNames) {
    take->makeScreen();
    EXPECT_FALSE(take->isScreenShotSave);
    world.StepSeconds(1.5);
    EXPECT_TRUE(take->isScreenShotSave);
    EXPECT_EQ(AlbumFiles(), std::vector<std::string>{"shot_0.png"});
    // The counter holds the next number, so it is 1 after shot_0. The default of -1 tells a
    // counter that was not stored from one at 0.
    EXPECT_EQ(Settings::GetInt("TotalScreenShots", -1), 1);
    EXPECT_FALSE(fs::exists(data / "shot.png")) << "moved, not copied";
    // The counter wiped while the album keeps its pictures: nothing is overwritten.
    Settings::Store().DeleteKey("TotalScreenShots");
    // Counting starts at 0 again, but shot_0.png is taken, so the picture becomes shot_1.png and 2
    // is stored.
    take->makeScreen();
    world.StepSeconds(1.5);
    EXPECT_EQ(AlbumFiles(), (std::vector<std::string>{"shot_0.png", "shot_1.png"}));
    EXPECT_EQ(Settings::GetInt("TotalScreenShots", -1), 2);
}

TEST_F(Bridge, ADatedCaptureIsNamedByTheLocalTime) {
    // The stamp is in local time, so the zone is fixed before the first conversion; otherwise the
    // expected hour would depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    using namespace std::chrono;
    const system_clock::time_point when = system_clock::from_time_t(1798545723) + milliseconds(45);  // 2026-12-29 12:02:03.045
    // Milliseconds are padded to three digits, 45 as 045, which keeps the stamp at a fixed length.
    EXPECT_EQ(ScreenShotBridge::DateTimeStamp(when), "20261229120203045");
    fs::create_directories(album);
    EXPECT_EQ(ScreenShotBridge::TargetPath(album, "shot", true, when), album / "shot20261229120203045.png");
    // A file already under the stamped name makes the next one end in _2.
    std::ofstream(album / "shot20261229120203045.png") << "x";
    EXPECT_EQ(ScreenShotBridge::TargetPath(album, "shot", true, when), album / "shot20261229120203045_2.png");
    EXPECT_FALSE(Settings::Store().HasKey("TotalScreenShots")) << "the counter is only for undated names";

    take->isScreenShotWithDateTime = true;
    take->makeScreen();
    world.StepSeconds(1.5);
    EXPECT_TRUE(take->isScreenShotSave);
    // One file is the one written above, the other the new capture. Its name holds the real time,
    // so the test counts files instead of comparing names.
    ASSERT_EQ(AlbumFiles().size(), 2u);
}

TEST_F(Bridge, AMissingCaptureIsReportedAsNotSaved) {
    // The name leads out of the data folder, so the capture is refused and there is nothing to
    // move into the album. The flag must stay false even though the wait has run out.
    take->fileName = "../outside";
    LogCapture log;
    take->makeScreen();
    world.StepSeconds(1.5);
    EXPECT_FALSE(take->isScreenShotSave);
    EXPECT_TRUE(log.Contains("not a file name inside the data folder"));
    EXPECT_TRUE(AlbumFiles().empty());
}

TEST_F(Folders, TheSaverAddsThePngEndingOnce) {
    LogCapture log;
    const std::vector<uint8_t> bytes{1, 2, 3};
    // Both names end up as shot.png, and the second save replaces the first instead of taking a
    // new number.
    for (const char* name : {"shot", "shot.png"}) {
        const fs::path path = GallerySaver::SavePictureToGallery(bytes, name);
        EXPECT_EQ(path, album / "shot.png") << name;
    }
    EXPECT_TRUE(log.Contains("Saving to: " + (album / "shot.png").string()));
    EXPECT_TRUE(log.Contains("Media scan: "));
    EXPECT_EQ(AlbumFiles(), std::vector<std::string>{"shot.png"});
    EXPECT_TRUE(GallerySaver::SavePictureToGallery(bytes, "../shot").empty());
}

TEST_F(Folders, TheKeyCaptureNumbersItsFilesFromTheStoredCount) {
    TestWorld world;
    Settings::SetInt("ScreenShot", 4);
    SceneObject& o = world.CreateObject("Title");
    auto& key = o.AddComponent<ScreenShot>();
    key.FileLocation = "Captures/";
    key.Resolution = 2;
    // This frame passes before a key is pressed, so the stored 4 is in place when the presses
    // count on to 5 and 6.
    world.StepFrame();
    for (int expected : {5, 6}) {
        Input::state().PressKey(KeyCode::R);
        world.StepFrame();
        // The release and the frame after it make the next round's press count as a new one.
        Input::state().ReleaseKey(KeyCode::R);
        world.StepFrame();
        EXPECT_EQ(key.ScreenNumber, expected);
        EXPECT_EQ(Settings::GetInt("ScreenShot", 0), expected);
        const fs::path file = data / "Captures" / ("Title" + std::to_string(expected) + ".png");
        ASSERT_TRUE(fs::exists(file)) << file;
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto info = ProbeImage(bytes);
        ASSERT_TRUE(info);
        // A factor of 2 on the test's screen of 160 pixels gives a file 320 pixels wide.
        EXPECT_EQ(info->width, Screen::width() * 2) << "enlarged by the size factor";
    }
}

}  // namespace
}  // namespace tolvan

// The shipped track scenes as a player meets them: the grid and replay cameras, the replay
// behind the results panel's button, the time-trial start, the exit, the HUD's readouts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "garage/PaintAssets.h"
#include "garage/PaintLoader_Net.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "race/CameraManager.h"
#include "race/Car_Controller.h"
#include "race/CinematicCamera.h"
#include "race/MinimapFollowTarget.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/ReplayManager.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"
#include "scenes/CarSounds.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

using namespace tolvan;
using namespace Vrak;

namespace {

// Plays whole track scenes at 60 steps a second. A test calls Load first, which fills race and ui;
// the other helpers read those pointers or step the same world.
class TrackScenePlay : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 60.0f};

    void SetUp() override {
        Log::SetQuiet(true);
        Resources::Initialise();
        scenes::RegisterAll();
        EventSystem::Of(world).SetScreenSize({1920, 1080});
    }
    // The race keys are written before the load so that the scene is set up with them, always with
    // three opponents. The singletons are fetched after one frame, and each further Load replaces
    // the pointers of the previous scene.
    void Load(const std::string& track, RaceType type, int laps = 1) {
        Keys::Set(Keys::kRaceType, type);
        Keys::Set(Keys::kLaps, laps);
        Keys::Set(Keys::kOpponents, 3);
        world.LoadSceneNow(track);
        world.StepFrame();
        race = RaceManager::instance.get();
        ui = RaceUI::instance.get();
        ASSERT_NE(race, nullptr);
        ASSERT_NE(ui, nullptr);
    }
    // Gives null when the race has no player car.
    Statistics* Player() const { return race->_PlayerCar ? race->_PlayerCar->GetComponent<Statistics>() : nullptr; }
    static bool Shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }
    // Clicks the screen point in the middle of the button's rectangle instead of calling the
    // button, so the click takes the path of real input.
    static void Press(const SceneObject& button) {
        UiInput::Click(button.GetComponent<RectTransform>()->ScreenRect().center());
    }
    // The condition is tested before each step, so one that already holds costs no frame. Ten
    // seconds allow 600 frames; running out of time is not reported here, so callers check the
    // condition again or the result that depends on it.
    void StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) world.StepFrame();
    }

    RaceManager* race = nullptr;
    RaceUI* ui = nullptr;
};

// The race car wears what the paint shop stored: rust until its first paint job, then the
// bought colour's livery code (none, or a preset).
TEST_F(TrackScenePlay, AFreshCarRacesRustyAndItsFirstPaintJobOrABoughtLiveryShowsInstead) {
    struct Case {
        const char* what;
        int bodyCol, livery;  // -99: not stored
        // Takes the car number because the rust picture belongs to a car; the other two cases
        // ignore it.
        std::function<std::shared_ptr<Texture>(int car)> layer;
    } cases[] = {
        {"a car never painted", -99, -99, [](int car) { return Vrak::PaintAssets::Rust(car); }},
        {"a bought colour stores no livery", 3, -1, [](int) { return std::shared_ptr<Texture>(); }},
        {"a bought preset", 3, 2, [](int) { return Vrak::PaintAssets::Liveries().at(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case stored. The value -99 then leaves a key absent, which
        // differs from a stored -1: absent keys mean rust, while a stored colour with livery -1
        // means no layer at all.
        Settings::DeleteAll();
        if (c.bodyCol != -99) Settings::SetInt("0BodyCol", c.bodyCol);
        if (c.livery != -99) Settings::SetInt("0Livery", c.livery);
        Load(scenes::TrackScenes().front(), RaceType::Circuit);
        world.StepSeconds(0.5);
        ASSERT_TRUE(race->_PlayerCar);
        auto* paint = race->_PlayerCar->GetComponent<PaintLoader_Net>();
        ASSERT_NE(paint, nullptr);
        // The keys written above begin with 0, so the case rests on the player driving car 0.
        ASSERT_EQ(paint->CarNumber, 0);
        const auto want = c.layer(paint->CarNumber);
        // Only the case with livery -1 expects an empty layer. In the others a picture that failed
        // to load would be null too, and the comparison below could then pass with null on both
        // sides.
        if (c.livery != -1) { ASSERT_NE(want, nullptr) << "the shipped picture"; }
        ASSERT_FALSE(paint->BodyParts.empty());
        for (const auto& piece : paint->BodyParts)
            EXPECT_EQ(piece->materials()[0]->GetTexture("_DecalLayer"), want) << piece->gameObject().name();
    }
}

TEST_F(TrackScenePlay, TheGridViewCirclesTheCarUntilTheStartThenThePlayerRigTakesTheListener) {
    Load("Drifta", RaceType::Drift);  // a drift race waits on its grid
    CameraManager& cameras = *CameraManager::instance;
    world.StepSeconds(1);
    ASSERT_EQ(race->_raceState, RaceState::StartingGrid);
    EXPECT_TRUE(Shown(cameras.startingGridCamera));
    EXPECT_FALSE(Shown(cameras.playerCamera));
    EXPECT_FALSE(Shown(cameras.cinematicCamera));
    // Kept to compare with the rig's rotation a second later.
    const Quat before = cameras.startingGridCamera->transform().rotation();
    world.StepSeconds(1);
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // below 0.9999 means a turn of more than about 1.6 degrees.
    EXPECT_LT(std::fabs(glm::dot(before, cameras.startingGridCamera->transform().rotation())), 0.9999f)
        << "the grid rig turns round the car";

    Press(*ui->StartButton);
    world.StepFrame();
    EXPECT_TRUE(Shown(cameras.playerCamera));
    EXPECT_FALSE(Shown(cameras.startingGridCamera));
    // The listener is moved under the camera in use, so the sound is heard from where the player
    // looks.
    EXPECT_EQ(cameras.audioListener->transform().parent(), &cameras.playerCamera->transform());
}

TEST_F(TrackScenePlay, WithTrailerModeTheResultsReplayTheRaceThroughTheCinematicCamera) {
    // Set before the load, because the start of the race decides whether the replay recorder
    // stays.
    Keys::Set(Keys::kTrailerMode, 1);
    Load("Ovalis", RaceType::Circuit);
    StepUntil([&] { return race->raceStarted; }, 10);
    ASSERT_TRUE(race->raceStarted);
    ASSERT_NE(ReplayManager::instance.get(), nullptr);
    // Gives the recorder about 240 frames of driving, which is why more than 200 are expected
    // below.
    world.StepSeconds(4);
    // Finishes the race for the player directly, so no lap has to be driven.
    Player()->FinishRace();
    StepUntil([&] { return race->_raceState == RaceState::Complete; }, 5);
    ASSERT_EQ(race->_raceState, RaceState::Complete);
    ReplayManager& replay = *ReplayManager::instance;
    EXPECT_GT(replay.TotalFrames, 200);

    Transform* button = ui->raceCompletePanel->transform().Find("View Replay Button");
    ASSERT_NE(button, nullptr);
    // The button must be visible in the hierarchy, as the click goes to its place on the screen.
    ASSERT_TRUE(button->gameObject().activeInHierarchy());
    Press(button->gameObject());
    world.StepSeconds(1);
    EXPECT_EQ(race->_raceState, RaceState::Replay);
    EXPECT_TRUE(Shown(ui->replayPanel));
    CameraManager& cameras = *CameraManager::instance;
    EXPECT_TRUE(Shown(cameras.cinematicCamera));
    EXPECT_FALSE(Shown(cameras.playerCamera));
    EXPECT_EQ(cameras.cinematicCamera->GetComponent<CinematicCamera>()->target, race->_PlayerCar);
    // One second is 60 steps, so a replay that plays must be past frame 30.
    EXPECT_GT(replay.CurrentFrame, 30);
    EXPECT_GT(ui->progressBar->fillAmount(), 0);

    Transform* close = ui->replayPanel->transform().Find("Exit Replay Button");
    ASSERT_NE(close, nullptr);
    Press(close->gameObject());
    world.StepFrame();
    // Leaving the replay returns to the finished race and its results.
    EXPECT_EQ(race->_raceState, RaceState::Complete);
}

TEST_F(TrackScenePlay, WithoutTrailerModeTheStartRemovesTheReplayAndHidesItsButton) {
    Load("Ovalis", RaceType::Circuit);
    StepUntil([&] { return race->raceStarted; }, 10);
    // One more frame is stepped after the start before the recorder and its button are examined.
    world.StepFrame();
    EXPECT_EQ(race->GetComponent<ReplayManager>(), nullptr);
    Transform* button = ui->raceCompletePanel->transform().Find("View Replay Button");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->gameObject().activeSelf());
}

TEST_F(TrackScenePlay, ATimeTrialStartsOnceWithoutTheCountdownWhileThePlayerDrives) {
    Load("Chrono", RaceType::TimeTrial);
    SoundManager& sound = *SoundManager::instance;
    int startSounds = 0, lastShots = 0;
    bool countdownShown = false, drivableAtOnce = false;
    // Covers eight seconds, so a countdown or a second start signal that came late would still be
    // caught.
    for (int frame = 0; frame < 8 * 60; ++frame) {
        const std::string& text = ui->racingUI.countdown->text;
        if (text == "3" || text == "2" || text == "1") countdownShown = true;
        int shots = 0;
        // Each comparison adds 1 or 0, giving the number of start signals sounding in this frame.
        for (const auto& shot : sound.audioSource->oneShots()) shots += shot.clip == sound.defaultSounds.startRaceSound;
        // Only a rise counts as a new signal. Counts of 0, 1, 1, 0 over four frames add one start,
        // since the fall is merely the clip ending.
        if (shots > lastShots) startSounds += shots - lastShots;
        lastShots = shots;
        // Looked at once, a sixth of a second into the loop, to show that the car can be driven
        // with no wait.
        if (frame == 10) {
            auto* car = race->_PlayerCar->GetComponent<VehicleController>();
            drivableAtOnce = race->_raceState == RaceState::Racing && car && car->canControl && !car->NGear &&
                             Shown(CameraManager::instance->playerCamera);
        }
        world.StepFrame();
    }
    EXPECT_FALSE(countdownShown);
    EXPECT_FALSE(Shown(ui->racingUI.countdownBackGround)) << "no empty countdown box over the road";
    EXPECT_TRUE(drivableAtOnce) << "the car is the player's from the first frames, in the player camera";
    EXPECT_TRUE(race->raceStarted);
    EXPECT_EQ(startSounds, 1) << "one start signal";
}

TEST_F(TrackScenePlay, ExitToAMenuThatDoesNotExistLeavesTheRaceOnScreen) {
    Load("Portio", RaceType::Circuit);
    ui->menuScene = "NoSuchMenu";  // a scene the game does not hold
    ASSERT_FALSE(World::HasScene(ui->menuScene));
    world.StepSeconds(3);  // past the opening fade
    // Opened just before the exit, so the scene name it must contain comes from this attempt and
    // not from the load.
    LogCapture log;
    ui->Exit();
    // The fade goes to black and back within the loop, so its darkest moment has to be remembered;
    // the final alpha alone could not tell a full fade from none.
    float darkest = 0;
    for (int frame = 0; frame < 4 * 60; ++frame) {  // a second to black at the scene's speed, a second back
        world.StepFrame();
        darkest = std::max(darkest, ui->screenFade->color.a);
    }
    EXPECT_GE(darkest, 1.0f) << "the exit faded out";
    EXPECT_TRUE(log.Contains(ui->menuScene));
    EXPECT_EQ(world.activeScene().name(), "Portio");
    // A reload would have made another race manager, so the same pointer shows that the race
    // stayed.
    EXPECT_EQ(RaceManager::instance.get(), race) << "the race was not reloaded or left";
    EXPECT_FLOAT_EQ(ui->screenFade->color.a, 0) << "the screen does not stay black";
}

TEST_F(TrackScenePlay, TheMinimapShowsItsCamerasPicture) {
    Load("Montep", RaceType::Circuit);
    ASSERT_TRUE(Shown(ui->MiniMapObj));
    auto* picture = ui->MiniMapObj->GetComponentInChildren<RawImage>();
    ASSERT_NE(picture, nullptr);
    // The picture on the panel and the camera's target must be the same texture, or the map would
    // show something other than what the camera draws.
    EXPECT_EQ(picture->mainTexture(), ui->MiniMapTexture);
    ASSERT_TRUE(race->MiniMapCam);
    EXPECT_EQ(race->MiniMapCam->GetComponent<Camera>()->targetTexture, ui->MiniMapTexture);
}

TEST_F(TrackScenePlay, TheSpeedReadoutKeepsItsNumberBesideItsUnitAtAnySpeed) {
    Load("Ovalis", RaceType::Circuit);
    StepUntil([&] { return race->raceStarted; }, 10);
    Transform* panel = &ui->racePanel->transform();
    Text* number = panel->Find("Speed")->gameObject().GetComponent<Text>();
    Text* unit = panel->Find("Speed Unit")->gameObject().GetComponent<Text>();
    auto* car = race->_PlayerCar->GetComponent<Rigidbody>();
    // The speeds go from one digit to three, so the number is tried at different widths.
    for (float kmh : {0.0f, 8.0f, 64.0f, 180.0f, 395.0f}) {
        SCOPED_TRACE(kmh);
        // Velocity is in metres per second, so 180 km/h is set as 50.
        car->SetVelocity(race->_PlayerCar->transform().forward() * (kmh / 3.6f));
        world.StepFrame();
        // The runs hold the text and rectangle as laid out for drawing. A number 50 wide that ends
        // at x 100 needs its unit to begin beyond 105.
        const auto numberRuns = number->DrawRuns();
        const auto unitRuns = unit->DrawRuns();
        ASSERT_EQ(numberRuns.size(), 1u);
        ASSERT_EQ(unitRuns.size(), 1u);
        EXPECT_FALSE(numberRuns[0].text.empty());
        // Only digits and the thousands comma may appear, so a unit or sign mixed into the number
        // fails.
        EXPECT_EQ(numberRuns[0].text.find_first_not_of("0123456789,"), std::string::npos) << numberRuns[0].text;
        EXPECT_EQ(unitRuns[0].text, "KMH");
        // A drawn glyph may be a little wider than laid out; the gap between them allows for it.
        EXPECT_LT(numberRuns[0].rect.xMax() + 0.1f * numberRuns[0].rect.width, unitRuns[0].rect.x);
        EXPECT_GE(numberRuns[0].rect.x, 0);
    }
}

TEST_F(TrackScenePlay, TheResultsNameTheMoneyTheFinishPaid) {
    Load("Ovalis", RaceType::Circuit);
    StepUntil([&] { return race->raceStarted; }, 10);
    // Ends the race directly instead of driving it to the finish.
    race->EndRace(1);
    StepUntil([&] { return race->_raceState == RaceState::Complete; }, 5);
    world.StepFrame();
    // Required first, because a reward of 0 would agree with a text announcing 0 and prove
    // nothing.
    ASSERT_GT(race->Rewards, 0);
    EXPECT_EQ(ui->rewardTexts.rewardCurrency->text, "YOU WON : " + std::to_string(race->Rewards) + " Cr");
}

TEST_F(TrackScenePlay, TheCountdownAndStartSoundOnTheInterfaceSourceAndEveryEngineRuns) {
    Load("Ovalis", RaceType::Circuit);
    SoundManager& sound = *SoundManager::instance;
    // Each clip's count of sounding one-shots grows by one whenever it is played.
    std::map<const AudioClip*, int> played, sounding;
    // Adds only the growth since the last look. If a clip goes from one sounding shot to two, one
    // play is added; if it falls to none, nothing is, and the lower count becomes the base, so its
    // next play counts again.
    auto look = [&] {
        std::map<const AudioClip*, int> now;
        for (const auto& shot : sound.audioSource->oneShots()) ++now[shot.clip.get()];
        for (const auto& [clip, count] : now) played[clip] += std::max(0, count - sounding[clip]);
        sounding = now;
    };
    for (int frame = 0; frame < 7 * 60 && !race->raceStarted; ++frame) {
        look();
        world.StepFrame();
    }
    ASSERT_TRUE(race->raceStarted);
    // The loop ends as soon as the race has started, before looking at that last frame, and the
    // start signal may have begun in it.
    look();
    EXPECT_EQ(played[sound.additionalGameSounds[3].get()], 1) << "the tick as the countdown begins";
    EXPECT_EQ(played[sound.defaultSounds.countdownSound.get()], 3) << "3, 2, 1";
    EXPECT_EQ(played[sound.defaultSounds.startRaceSound.get()], 1);

    // The player's engine sound belongs to its VehicleController and an opponent's to its
    // Car_Controller, so the tag decides which one is asked.
    for (Statistics* racer : world.FindObjectsOfType<Statistics>()) {
        const bool engine = racer->CompareTag("Player")
                                ? racer->GetComponent<VehicleController>()->engineSound->isPlaying()
                                : racer->GetComponent<Car_Controller>()->engineAudioSource->isPlaying();
        EXPECT_TRUE(engine) << racer->name();
    }
}

TEST_F(TrackScenePlay, SlidingTyresSkidAndAKitCarsHardHitCrashes) {
    Load("Ovalis", RaceType::Circuit);
    StepUntil([&] { return race->raceStarted; }, 10);
    // Lets the cars roll for a second, so that the silence checked next is that of normal driving.
    world.StepSeconds(1);
    auto* sounds = race->_PlayerCar->GetComponent<scenes::CarSounds>();
    ASSERT_NE(sounds, nullptr);
    EXPECT_FALSE(sounds->skidSource->isPlaying()) << "no skid while the car rolls straight";
    auto* body = race->_PlayerCar->GetComponent<Rigidbody>();
    body->SetVelocity(race->_PlayerCar->transform().right() * 15.0f);  // thrown sideways
    // Three frames give the tyres time to register the slide and start the sound.
    world.StepFrames(3);
    EXPECT_TRUE(sounds->skidSource->isPlaying());
    EXPECT_GT(sounds->skidSource->volume, 0);

    for (Statistics* racer : world.FindObjectsOfType<Statistics>()) {
        if (racer->CompareTag("Player")) continue;
        auto* kit = racer->GetComponent<scenes::CarSounds>();
        ASSERT_NE(kit, nullptr);
        ASSERT_TRUE(kit->crashSource);
        // Straight into the wall beside it.
        racer->GetComponent<Rigidbody>()->SetVelocity(racer->transform().right() * 30.0f);
        // Stops at the first frame that holds a crash shot, as a short clip might be over by the
        // end of a fixed wait.
        StepUntil([&] { return !kit->crashSource->oneShots().empty(); }, 3);
        EXPECT_FALSE(kit->crashSource->oneShots().empty()) << racer->name();
        // One opponent is enough, so the loop ends after the first car that is not the player's.
        break;
    }
}

}  // namespace

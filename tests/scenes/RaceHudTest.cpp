/*
 * Builds the race HUD over a test track and checks that its panels, texts and buttons keep step
 * with the race manager's state. The fixture creates the track first and the HUD after it; tests
 * then step time, call the race or the HUD directly, or click at the centre of a button's screen
 * rectangle, so layout and input are tested together. The speedometer test needs no track: it
 * gives a bare car a speed and reads the text one frame later.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehicleController.h"
#include "race/RaceTestScene.h"
#include "race/MinimapFollowTarget.h"
#include "race/RaceUI.h"
#include "race/TotaledUI.h"
#include "scenes/HudSpeedometer.h"
#include "scenes/RaceHud.h"

namespace {

using namespace racetest;

// The object must have a RectTransform. The point is in screen coordinates, as UiInput::Click is
// given them.
Vec2 CentreOf(const SceneObject& object) { return object.GetComponent<RectTransform>()->ScreenRect().center(); }

// A headless race on the test track with the built HUD, from the grid to the results.
struct HudRace : ::testing::Test {
    tolvan::testing::TestWorld world;
    TrackScene track;
    RaceUI* ui = nullptr;

    void SetUp() override {
        Log::SetQuiet(true);
        EventSystem::Of(world).SetScreenSize({1920, 1080});
        // These settings give the values expected later: one lap makes the lap text "1/1", and
        // four racers make the rank end in "/4".
        track = BuildTrack(world, 4, [](RaceManager& race) {
            race.showStartingGrid = true;
            race.totalRacers = 4;
            race.totalLaps = 1;
        });
        scenes::BuildRaceHud(world, world.activeScene());
        ui = FindObjectOfType<RaceUI>();
        ASSERT_NE(ui, nullptr);
    }
    // A null panel counts as hidden, so a false result alone does not prove that the panel exists.
    bool Shown(const Ref<SceneObject>& panel) const { return panel && panel->activeInHierarchy(); }
};

TEST_F(HudRace, ThePanelsAndTextsFollowTheRaceFromGridToResults) {
    world.StepSeconds(1.5);
    ASSERT_EQ(track.race->_raceState, RaceState::StartingGrid);
    EXPECT_TRUE(Shown(ui->startingGridPanel));
    EXPECT_FALSE(Shown(ui->racePanel));
    EXPECT_FALSE(ui->RaceInformationTXT->text.empty());
    EXPECT_EQ(ui->RaceInformationTXT->text.substr(0, 2), "1 ");
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(ui->startingGrid[k].name->text.empty()) << "grid row " << k;
    // Four racers fill rows 0 to 3; the fifth row exists but must stay blank.
    EXPECT_TRUE(ui->startingGrid[4].name->text.empty());
    EXPECT_GT(ui->screenFade->color.a, 0) << "the scene fades in from black";

    UiInput::Click(CentreOf(*ui->StartButton));
    world.StepFrame();
    EXPECT_EQ(track.race->_raceState, RaceState::Racing);
    EXPECT_TRUE(Shown(ui->racePanel));
    EXPECT_FALSE(Shown(ui->startingGridPanel));
    world.StepSeconds(3.1);
    // Just over 3 s after the start the countdown reads 2; another 3.2 s later, at about 6.3 s,
    // the race must be under way.
    EXPECT_EQ(ui->racingUI.countdown->text, "2");
    world.StepSeconds(3.2);
    EXPECT_TRUE(track.race->raceStarted);
    EXPECT_FALSE(ui->racingUI.countdown->gameObject().activeSelf());
    EXPECT_EQ(ui->racingUI.lap->text, "1/1");
    // Skips the position, which depends on the other cars: "3/4" leaves "/4". One character is
    // enough with four racers.
    EXPECT_EQ(ui->racingUI.rank->text.substr(1), "/4");
    EXPECT_FLOAT_EQ(ui->screenFade->color.a, 0);

    // Ends the player's race directly, so no lap has to be driven. The finish text is due on the
    // next frame, the results about three seconds later.
    track.Player()->FinishRace();
    world.StepFrame();
    EXPECT_TRUE(Shown(ui->racingUI.finishedTextBackGround));
    EXPECT_FALSE(ui->racingUI.finishedText->text.empty());
    EXPECT_FALSE(Shown(ui->racingUI.rank->gameObject())) << "the finish clears the race panel";
    world.StepSeconds(3.2);
    ASSERT_EQ(track.race->_raceState, RaceState::Complete);
    EXPECT_TRUE(Shown(ui->raceCompletePanel));
    EXPECT_TRUE(Shown(ui->raceResultsPanel));
    EXPECT_FALSE(Shown(ui->driftResultsPanel));
    int playerRows = 0;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ui->raceResults[k].position->text, std::to_string(k + 1)) << "results row " << k;
        // The player may finish in any place, so the row is recognised by its colour, and exactly
        // one must carry it.
        if (ui->raceResults[k].name->color == ui->racingUI.playerColor) ++playerRows;
    }
    EXPECT_EQ(playerRows, 1);
}

TEST_F(HudRace, ThePauseButtonOpensThePausePanelAndResumeClosesIt) {
    world.StepSeconds(1.0);
    UiInput::Click(CentreOf(*ui->StartButton));
    world.StepSeconds(5.5);
    Transform* pauseButton = ui->racePanel->transform().Find("Pause Button");
    ASSERT_NE(pauseButton, nullptr);
    UiInput::Click(CentreOf(pauseButton->gameObject()));
    // No frame is stepped after the click, so the state, the panel and the time scale must all
    // change within the click itself.
    EXPECT_EQ(track.race->_raceState, RaceState::Paused);
    EXPECT_TRUE(Shown(ui->pausePanel));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    Transform* resume = ui->pausePanel->transform().Find("Resume Button");
    ASSERT_NE(resume, nullptr);
    // Resume has to work while the time scale is 0, so it cannot depend on game time passing.
    UiInput::Click(CentreOf(resume->gameObject()));
    EXPECT_EQ(track.race->_raceState, RaceState::Racing);
    EXPECT_FALSE(Shown(ui->pausePanel));
}

TEST_F(HudRace, TheWreckNoticeIsFoundInTheSceneAndHiddenUntilCalled) {
    world.StepFrame();
    auto* totaled = FindObjectOfType<TotaledUI>();
    ASSERT_NE(totaled, nullptr);
    EXPECT_FALSE(totaled->TotaledText->activeSelf());
    totaled->TotaledAniation();
    // Stricter than the check before the call: the parents must be active as well as the notice
    // itself.
    EXPECT_TRUE(totaled->TotaledText->activeInHierarchy());
}

TEST_F(HudRace, TheMinimapCameraFollowsThePlayersCar) {
    world.StepSeconds(0.5);
    ASSERT_TRUE(track.race->MiniMapCam);
    EXPECT_EQ(track.race->MiniMapCam->target.get(), &track.Player()->gameObject());
    ASSERT_TRUE(ui->MiniMapObj);
    EXPECT_TRUE(ui->MiniMapObj->activeSelf()) << "switched on; it shows with the racing screen";
    EXPECT_EQ(ui->MiniMapMat->GetTexture("_MainTex"), ui->MiniMapTexture);
}

}  // namespace

namespace {

TEST(HudSpeedometer, ShowsThePlayersSpeedInWholeKmhThroughEveryChange) {
    Log::SetQuiet(true);
    tolvan::testing::TestWorld world;
    auto& race = world.Spawn<RaceManager>("RaceManager");
    SceneObject& car = world.CreateObject("Car");
    auto& vehicle = car.AddComponent<VehicleController>();
    // The reading follows this reference, as the null case at the end shows.
    race._PlayerCar = &car;
    SceneObject& hud = world.CreateObject("Speed");
    auto& text = hud.AddComponent<Text>();
    hud.AddComponent<scenes::HudSpeedometer>().speedText = &text;

    // Steps that stay inside one whole number, cross one, sit on a half and go backwards.
    const struct {
        // The cases run in order on one component, so each also tests the change from the one
        // before. 88.5 gives 89, so a half rounds away from zero and not to the even number; -12.7
        // gives 13, as the sign is dropped; 999.6 rounds up to 1,000 and gains its separator.
        float speed;
        const char* shown;
    } cases[] = {{0, "0"},           {0.3f, "0"},         {87.4f, "87"},       {87.1f, "87"},
                 {87.5f, "88"},       {87.6f, "88"},       {88.4f, "88"},       {88.5f, "89"},
                 {88.6f, "89"},       {-12.2f, "12"},      {-12.7f, "13"},      {1234.4f, "1,234"},
                 {1234.6f, "1,235"},  {999.6f, "1,000"},   {999.4f, "999"}};
    for (const auto& c : cases) {
        vehicle.speed = c.speed;
        world.StepFrame();
        EXPECT_EQ(text.text, c.shown) << "at " << c.speed << " km/h";
    }
    text.text = "overwritten";
    // The speed is still 999.4 from the last case, so a display that wrote only when the speed
    // changed would leave the foreign text standing.
    world.StepFrame();
    EXPECT_EQ(text.text, "999") << "the reading comes back after another writer";
    // Without a car the text is cleared, and once the car is back the same unchanged speed must be
    // shown again.
    race._PlayerCar = nullptr;
    world.StepFrame();
    EXPECT_EQ(text.text, "");
    race._PlayerCar = &car;
    world.StepFrame();
    EXPECT_EQ(text.text, "999");
}

}  // namespace

/*
 * Builds a race HUD in a small world, puts race and racer state in by hand, and reads back which
 * panels are active, what the texts say and how far a fade has come. HudFixture does the building:
 * BuildHud makes the session and wires the HUD, then AddPlayer hands it a car. Tests that force
 * states or labels call Settle first, because the first frame configures the HUD from the race
 * type. The label and panel tests then call the HUD's update methods directly, while the fade,
 * message and exit tests step the world clock.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/Keys.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/DriftPointController.h"
#include "race/Localization.h"
#include "race/RaceUI.h"
#include "race/RaceFixture.h"

namespace {

using namespace racetest;
using tolvan::Text;
using tolvan::Image;

// A race session waiting on its grid and a HUD with every panel, table and text of its own.
struct HudFixture : RaceFixture {
    // These three stay null until BuildHud runs, so AddPlayer, Line and NewPanel can be called
    // only from inside it or after it.
    RaceUI* ui = nullptr;
    Localization* loc = nullptr;
    SceneObject* hud = nullptr;
    // Keyed by the short name given to NewPanel, so that a test can loop over panel names. Looking
    // up a name that was not built inserts a null pointer, and the dereference that follows would
    // crash.
    std::map<std::string, SceneObject*> panels;

    // Each text gets an object of its own, which lets the HUD hide the rank or the lap without
    // hiding its neighbours.
    Text& NewText(SceneObject& parent, const std::string& name) { return parent.CreateChild(name).AddComponent<Text>(); }
    // The pointer is stored in the map before it is dereferenced for the caller. Using a name
    // twice would replace the map entry and leave the earlier child in the scene.
    SceneObject& NewPanel(const std::string& name) { return *(panels[name] = &hud->CreateChild(name)); }

    // The number of result rows is independent of the number of racers, so a test can make the
    // table longer or shorter than the field.
    void BuildHud(RaceType type = RaceType::Circuit, int laps = 3, int rows = 4) {
        Build(type, laps);
        // The batch stays open to the end of the function, so all the wiring below happens inside
        // it.
        World::AwakeBatch batch(world);
        loc = &world.Spawn<Localization>("Localization");
        // Expected words are read from this same table through Line, so the label test does not
        // depend on what the table says.
        race->LocalizationManager = loc;
        hud = &world.CreateObject("HUD");
        ui = &hud->AddComponent<RaceUI>();
        ui->startingGridPanel = NewPanel("grid");
        ui->racePanel = NewPanel("race");
        ui->pausePanel = NewPanel("pause");
        ui->failRacePanel = NewPanel("fail");
        ui->raceCompletePanel = NewPanel("complete");
        ui->replayPanel = NewPanel("replay");
        ui->raceResultsPanel = NewPanel("results");
        ui->driftResultsPanel = NewPanel("driftResults");
        ui->RaceInformationTXT = NewText(*panels["grid"], "Info");
        auto& r = ui->racingUI;
        SceneObject& racePanel = *panels["race"];
        r.rank = NewText(racePanel, "Rank");
        r.lap = NewText(racePanel, "Lap");
        r.raceInfo = NewText(racePanel, "RaceInfo");
        r.countdown = NewText(racePanel, "Countdown");
        // The checkpoint texts are children of this panel, so switching the panel switches them as
        // one group. The elimination clock and the drift texts are built the same way.
        r.CheckPointsPanel = racePanel.CreateChild("Checkpoints");
        r.CheckPointsLeft = NewText(*r.CheckPointsPanel, "Left");
        r.CheckPointsTimeLeft = NewText(*r.CheckPointsPanel, "TimeLeft");
        r.EliminationPanel = racePanel.CreateChild("Elimination");
        r.EliminationTimeLeft = NewText(*r.EliminationPanel, "Clock");
        r.wrongwayText = NewText(racePanel, "WrongWay");
        r.wrongwayImage = racePanel.CreateChild("WrongWayImage").AddComponent<Image>();
        ui->driftUI.driftPanel = racePanel.CreateChild("Drift");
        ui->driftUI.driftMultiplier = NewText(*ui->driftUI.driftPanel, "Multiplier");
        ui->driftUI.totalDriftPoints = NewText(*ui->driftUI.driftPanel, "Total");
        ui->driftUI.currentDriftPoints = NewText(*ui->driftUI.driftPanel, "Current");
        ui->driftUI.DriftOpinion = NewText(*ui->driftUI.driftPanel, "Opinion");
        // The loop walks over the addresses of the three fields because it has to assign to them;
        // looping over copies would leave the HUD's own references empty. The three objects share
        // one name, so tests tell them apart by field.
        for (auto* panel : {&ui->driftUI.goldPointsPanel, &ui->driftUI.silverPointsPanel, &ui->driftUI.bronzePointsPanel})
            *panel = ui->driftUI.driftPanel->CreateChild("Target");
        for (int k = 0; k < rows; ++k) {
            SceneObject& row = panels["results"]->CreateChild("Row");
            ui->raceResults.push_back({NewText(row, "Pos"), NewText(row, "Name"), NewText(row, "Car")});
        }
        Image& fade = hud->CreateChild("Fade").AddComponent<Image>();
        // The image has to begin clear: the start fade runs only then, and an image that begins
        // opaque is left alone.
        fade.color = Color{0, 0, 0, 0};
        ui->screenFade = fade;
    }

    // Call this after BuildHud, since it passes the car to the HUD. A test that later adds a
    // DriftPointController to the car calls SetPlayerCar again, so that the HUD is given the car
    // with that component on it.
    Statistics& AddPlayer(const std::string& name = "Me") {
        Statistics& s = AddRacer(name, {0, 0, 0}, 90, "Player");
        ui->SetPlayerCar(s.gameObject());
        return s;
    }

    std::string Line(int n) { return loc->LocalizeString(n); }
    std::string TextOf(const Ref<Text>& t) const { return t ? t->text : "<missing>"; }
};

struct RaceUIPanels : ::testing::Test, HudFixture {};

TEST_F(RaceUIPanels, EachStateShowsItsOwnPanelOnly) {
    BuildHud();
    Settle();
    // The two results panels are left out because the race type chooses between them, not the
    // state.
    const char* order[] = {"grid", "race", "pause", "fail", "complete", "replay"};
    struct Case {
        RaceState state;
        const char* shown;  // null: none
    } cases[] = {
        {RaceState::StartingGrid, "grid"}, {RaceState::Racing, "race"},   {RaceState::Paused, "pause"},
        {RaceState::Complete, "complete"}, {RaceState::KnockedOut, "fail"}, {RaceState::Replay, "replay"},
        {RaceState::Null, nullptr},
    };
    for (const Case& c : cases) {
        // The field is written directly instead of through SwitchRaceState, so only the panel
        // refresh is being tested and no transition runs.
        race->_raceState = c.state;
        ui->UpdateUIPanels();
        // Six panels are compared for each state, so one left on by the previous case fails too.
        // For Racing only the race panel expects true. For Null the pointer is tested before a
        // std::string is made from it, which would be undefined for a null pointer, and all six
        // expect false.
        for (const char* panel : order)
            EXPECT_EQ(panels[panel]->activeSelf(), c.shown && std::string(c.shown) == panel)
                << ToString(c.state) << ": panel " << panel;
    }
}

TEST_F(RaceUIPanels, FreeRoamingLeavesEveryPanelAsItWas) {
    BuildHud();
    Settle();
    race->_raceState = RaceState::Paused;
    ui->UpdateUIPanels();
    // Two panels are now on together, a mix that none of the states above produces. If free
    // roaming switched panels like those states do, at least one of the two would go off.
    panels["replay"]->SetActive(true);
    race->_raceState = RaceState::freeRoaming;
    ui->UpdateUIPanels();
    EXPECT_TRUE(panels["pause"]->activeSelf());
    EXPECT_TRUE(panels["replay"]->activeSelf());
    EXPECT_FALSE(panels["race"]->activeSelf());
}

TEST(RaceUIPanelsByType, TheRaceTypeChoosesResultsPanelAndClocks) {
    struct Case {
        RaceType type;
        bool lapShown, checkpointsShown, eliminationShown, driftShown, rankShown;
    } cases[] = {
        {RaceType::Circuit, true, false, false, false, true},
        {RaceType::Checkpoints, false, true, false, false, true},
        {RaceType::Elimination, false, false, true, false, true},
        {RaceType::Drift, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new world and HUD, because the race type takes effect during the first
        // frame and must be in place before it.
        HudFixture f;
        f.BuildHud(c.type);
        // These panels are switched off first, so finding one on proves that the HUD turned it on.
        // The lap and rank texts stay as created, so finding one off proves the opposite.
        f.ui->racingUI.CheckPointsPanel->SetActive(false);
        f.ui->racingUI.EliminationPanel->SetActive(false);
        f.ui->driftUI.driftPanel->SetActive(false);
        f.Settle();  // the first frame configures the HUD offline
        const auto& r = f.ui->racingUI;
        EXPECT_EQ(r.lap->gameObject().activeSelf(), c.lapShown) << ToString(c.type);
        EXPECT_EQ(r.CheckPointsPanel->activeSelf(), c.checkpointsShown) << ToString(c.type);
        EXPECT_EQ(r.EliminationPanel->activeSelf(), c.eliminationShown) << ToString(c.type);
        EXPECT_EQ(f.ui->driftUI.driftPanel->activeSelf(), c.driftShown) << ToString(c.type);
        EXPECT_EQ(r.rank->gameObject().activeSelf(), c.rankShown) << ToString(c.type);
        // Only a drift race uses the drift results panel; the other three types share the ordinary
        // one, and exactly one of the two is active.
        EXPECT_EQ(f.panels["results"]->activeSelf(), c.type != RaceType::Drift);
        EXPECT_EQ(f.panels["driftResults"]->activeSelf(), c.type == RaceType::Drift);
    }
}

struct RaceUILabels : ::testing::Test, HudFixture {};

TEST_F(RaceUILabels, TheInformationLineNamesLapsTypeAndDirection) {
    struct Case {
        RaceType type;
        int laps;
        bool reverse;
        int lapLine;
        std::string typeWord;  // a number for a table line
        int directionLine;
    } cases[] = {
        {RaceType::Circuit, 1, false, 1, "29", 27},
        {RaceType::Elimination, 3, true, 26, "30", 28},
        {RaceType::LapKnockout, 2, false, 26, "31", 27},
        {RaceType::SpeedTrap, 1, true, 1, "32", 28},
        {RaceType::Checkpoints, 2, false, 26, "CHECKPOINTS", 27},
        {RaceType::Drift, 1, false, 1, "DRIFT", 27},
        {RaceType::TimeTrial, 1, false, 1, "CIRCUIT", 27},
    };
    BuildHud();
    Settle();
    for (const Case& c : cases) {
        // The session's fields are changed in place and the label is rebuilt by hand, so one HUD
        // serves all the cases.
        race->_raceType = c.type;
        race->totalLaps = c.laps;
        race->isReverse = c.reverse;
        ui->UpdateRaceInformationUI();
        // The first character decides: 29 is looked up in the table, while DRIFT is used as it
        // stands. The cast is needed because isdigit is undefined for negative char values.
        const bool fromTable = std::isdigit(static_cast<unsigned char>(c.typeWord[0]));
        const std::string word = fromTable ? Line(std::stoi(c.typeWord)) : c.typeWord;
        EXPECT_EQ(ui->RaceInformationTXT->text,
                  std::to_string(c.laps) + " " + Line(c.lapLine) + " | " + word + " | " + Line(c.directionLine))
            << ToString(c.type);
    }
    // With an empty table both sides of the comparison above would hold the same blanks and still
    // match, so one line is checked for content.
    EXPECT_FALSE(Line(29).empty()) << "the table has the race words";
}

TEST_F(RaceUILabels, PositionAndLapFollowTheRaceType) {
    BuildHud(RaceType::Circuit, 3);
    Statistics& me = AddPlayer();
    Settle();
    // Only one car exists, so a total of 4 has to come from the rank manager's count. The values
    // are written after Settle and Update is called directly, so no ranking pass runs in between
    // to replace them.
    ranks->currentRacers = 4;
    me.rank = 2;
    me.lap = 1;
    ui->Update();
    EXPECT_EQ(ui->racingUI.rank->text, "2/4");
    EXPECT_EQ(ui->racingUI.lap->text, "1/3");

    // The session still has 3 laps, so a lone 1 shows that the type alone drops the total.
    race->_raceType = RaceType::TimeTrial;
    ui->Update();
    EXPECT_EQ(ui->racingUI.lap->text, "1") << "a time trial has no lap total";
    EXPECT_EQ(ui->racingUI.rank->text, "2/4");
}

TEST_F(RaceUILabels, CheckpointRaceCountsTimeCheckpointsOfAllLaps) {
    BuildHud(RaceType::Checkpoints, 3);
    Statistics& me = AddPlayer();
    Settle();
    // Only the number of checkpoints matters here, so empty references will do. Four per lap over
    // 3 laps gives the 12 in the label.
    me.checkpoints.assign(4, Ref<SceneObject>());
    me.checkpoint = 0;
    me.currentLapTime = "00:09";
    ui->Update();
    EXPECT_EQ(ui->racingUI.CheckPointsLeft->text, "0/12");
    EXPECT_EQ(ui->racingUI.CheckPointsTimeLeft->text, "00:09");
}

TEST_F(RaceUILabels, EliminationClockShowsMinutesAndSeconds) {
    BuildHud(RaceType::Elimination, 3);
    AddPlayer();
    Settle();
    // 75.6 seconds is one minute and 15.6 seconds, and the fraction is cut off. Rounding would
    // show 01:16.
    race->eliminationCounter = 75.6f;
    ui->Update();
    EXPECT_EQ(ui->racingUI.EliminationTimeLeft->text, "01:15");
}

TEST_F(RaceUILabels, DriftTextsShowPointsAndAMultiplierFromTwo) {
    BuildHud(RaceType::Drift, 2);
    Statistics& me = AddPlayer();
    auto& drift = me.gameObject().AddComponent<DriftPointController>();
    // AddPlayer handed the car over before it had a drift controller, so it is handed over again.
    ui->SetPlayerCar(me.gameObject());
    Settle();
    struct Case {
        int multiplier;
        float current;
        std::string multiplierText, currentText;
    } cases[] = {{1, 1234.4f, "", "1,234"}, {2, 0, "x2", ""}, {5, 999, "x5", "999"}};
    for (const Case& c : cases) {
        drift.driftMultiplier = c.multiplier;
        drift.currentDriftPoints = c.current;
        // This total lies below 2 to the power of 24, so even a float holds it exactly and the
        // grouped digits can be compared as text.
        drift.totalDriftPoints = 1234567;
        // The praise is put back before each update, so an empty text in the case with 0 current
        // points can only come from the update clearing it.
        ui->driftUI.DriftOpinion->text = "GOOD!";
        ui->Update();
        EXPECT_EQ(ui->driftUI.driftMultiplier->text, c.multiplierText);
        EXPECT_EQ(ui->driftUI.currentDriftPoints->text, c.currentText);
        EXPECT_EQ(ui->driftUI.totalDriftPoints->text, "1,234,567");
        EXPECT_EQ(ui->driftUI.DriftOpinion->text, c.current > 0 ? "GOOD!" : "") << "a banked drift loses its praise";
    }
    EXPECT_EQ(ui->racingUI.lap->text, std::to_string(me.lap) + "/2");
}

TEST_F(RaceUILabels, WrongWayNoticeFollowsTheRacerWhileRacing) {
    BuildHud();
    Statistics& me = AddPlayer();
    Settle();
    race->_raceState = RaceState::Racing;
    me.goingWrongway = true;
    ui->Update();
    EXPECT_EQ(ui->racingUI.wrongwayText->text, "Wrong Way!");
    EXPECT_TRUE(ui->racingUI.wrongwayImage->enabled());
    // Dropping the flag has to undo both halves of the notice: the text becomes empty and the
    // Image component is disabled.
    me.goingWrongway = false;
    ui->Update();
    EXPECT_EQ(ui->racingUI.wrongwayText->text, "");
    EXPECT_FALSE(ui->racingUI.wrongwayImage->enabled());
}

struct RaceUIResults : ::testing::Test, HudFixture {};

TEST_F(RaceUIResults, TheFinishedRaceListsEveryRacerInPlaceOrder) {
    BuildHud(RaceType::Circuit, 1, 4);
    Statistics& me = AddPlayer("Me");
    Statistics& ann = AddRacer("Ann", {5, 0, 0});
    Statistics& bob = AddRacer("Bob", {10, 0, 0});
    Settle();  // the session names its racers here
    me.racerDetails = {"Me", "Coupe"};
    ann.racerDetails = {"Ann", "Van"};
    bob.racerDetails = {"Bob", "Truck"};
    // The order is written by hand as Bob, Me, Ann, which differs from the order in which the
    // racers were added. The table can therefore match only by following racerRanks.
    ranks->racerRanks[0].racer = bob.gameObject();
    ranks->racerRanks[1].racer = me.gameObject();
    ranks->racerRanks[2].racer = ann.gameObject();
    bob.rank = 1, me.rank = 2, ann.rank = 3;
    // This test goes through the real transition instead of writing the field, so the complete
    // panel checked at the end has to come up by itself.
    race->SwitchRaceState(RaceState::Complete);
    ui->Update();

    // There are four rows for three racers, and the spare row must be blank in all its columns.
    const std::string expected[][3] = {{"1", "Bob", "Truck"}, {"2", "Me", "Coupe"}, {"3", "Ann", "Van"}, {"", "", ""}};
    for (int k = 0; k < 4; ++k) {
        const auto& row = ui->raceResults[k];
        EXPECT_EQ(row.position->text, expected[k][0]) << "row " << k;
        EXPECT_EQ(row.name->text, expected[k][1]) << "row " << k;
        EXPECT_EQ(row.vehicleName->text, expected[k][2]) << "row " << k;
    }
    // The player sits in row 1 here, and the colour has to follow the player and not a fixed row.
    // Row 0 belongs to someone else and keeps the normal colour.
    EXPECT_EQ(ui->raceResults[1].name->color, ui->racingUI.playerColor);
    EXPECT_EQ(ui->raceResults[1].position->color, ui->racingUI.playerColor);
    EXPECT_EQ(ui->raceResults[0].vehicleName->color, ui->racingUI.normalColor);
    EXPECT_TRUE(panels["complete"]->activeSelf());
}

TEST_F(RaceUIResults, ATableShorterThanTheFieldFillsItsRowsOnly) {
    // One row meets two racers, so filling the table by the number of racers would index past the
    // end of raceResults.
    BuildHud(RaceType::Circuit, 1, 1);
    Statistics& me = AddPlayer("Me");
    Statistics& ann = AddRacer("Ann", {5, 0, 0});
    Settle();
    ann.racerDetails.racerName = "Ann";
    ranks->racerRanks[0].racer = ann.gameObject();
    ranks->racerRanks[1].racer = me.gameObject();
    race->_raceState = RaceState::Complete;
    ui->Update();
    EXPECT_EQ(ui->raceResults[0].name->text, "Ann");
}

struct RaceUIFades : ::testing::Test, HudFixture {};

TEST_F(RaceUIFades, TheStartFadeGoesFromOpaqueToClear) {
    BuildHud();
    // The first frame takes the clear image to fully opaque. From there alpha falls by about 0.5
    // per second, so it is near 0.5 after one second and has stopped at 0 after 2.2.
    world.StepFrame();
    EXPECT_FLOAT_EQ(ui->screenFade->color.a, 1);
    world.StepSeconds(1.0);
    EXPECT_NEAR(ui->screenFade->color.a, 0.5f, 0.05f);
    world.StepSeconds(1.2);
    EXPECT_FLOAT_EQ(ui->screenFade->color.a, 0);
}

TEST_F(RaceUIFades, AnImageThatStartsOpaqueStaysOpaque) {
    BuildHud();
    // This is set before the first frame, so the HUD finds an opaque image when it starts. Four
    // seconds is twice the length of a start fade, long enough to show one if it ran.
    ui->screenFade->color = Color{0, 0, 0, 1};
    world.StepSeconds(4.0);
    EXPECT_FLOAT_EQ(ui->screenFade->color.a, 1);
}

// Scenes the HUD can leave for; each build counts itself.
struct Destinations {
    // The map is static because the registered scene builders hold no pointer to a fixture.
    // Register empties it, so each SetUp starts counting from zero.
    static inline std::map<std::string, int> loads;
    static void Register() {
        loads.clear();
        // The name is copied into the builder, which runs long after this loop has ended; a
        // captured reference to the loop variable would dangle by then.
        for (const char* name : {"HudTest Menu", "MagazineCover"})
            World::RegisterScene(name, [name = std::string(name)](World&, Scene&) { ++loads[name]; });
    }
};

struct RaceUIExit : ::testing::Test, HudFixture {
    void SetUp() override {
        Destinations::Register();
        BuildHud();
        ui->menuScene = "HudTest Menu";
        Statistics& me = AddPlayer();
        (void)me;
        Settle();
        // The start fade takes about 2 seconds. Running past it leaves alpha at 0, so a later rise
        // can come only from the exit fade.
        world.StepSeconds(2.5);  // the start fade is over
    }
    std::string Active() { return world.activeScene().name(); }
};

TEST_F(RaceUIExit, ExitFromAPausedReplayStillReachesTheMenu) {
    race->_raceState = RaceState::Replay;
    // With time stopped a scaled fade would never advance, so Exit has to restore the time scale
    // or the menu would not be reached.
    Time::SetTimeScale(0);  // the replay's pause button
    ui->Exit();
    world.StepSeconds(1.5);  // the exit fade runs at 2 x 0.5 per second
    EXPECT_EQ(Active(), "HudTest Menu");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(RaceUIExit, ExitWhilePausedResumesAndFadesToTheMenu) {
    race->_raceState = RaceState::Racing;
    // The race is paused from Racing through the real call, so Exit has a state to return to; the
    // assertion below makes sure that the pause took hold.
    race->PauseRace();
    ASSERT_EQ(race->_raceState, RaceState::Paused);
    ui->Exit();
    EXPECT_EQ(race->_raceState, RaceState::Racing);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // One frame is enough to see the fade begin but far too short to end it, so the load count
    // must still be 0.
    world.StepFrame();
    EXPECT_GT(ui->screenFade->color.a, 0);
    EXPECT_EQ(Destinations::loads["HudTest Menu"], 0) << "the menu waits for the fade";
    world.StepSeconds(1.5);
    EXPECT_EQ(Active(), "HudTest Menu");
}

TEST_F(RaceUIExit, AWonCoverRaceDetoursToTheCoverAndClearsTheFlag) {
    // The detour needs the flag, first place and the fade together. Second place goes to the menu
    // and keeps the flag, and so does a win with the fade turned off.
    struct Case {
        int finished;
        bool fadeOnExit;
        std::string scene;
        int flagAfter;
    } cases[] = {{1, true, "MagazineCover", 0}, {2, true, "HudTest Menu", 1}, {1, false, "HudTest Menu", 1}};
    for (const Case& c : cases) {
        // The flag is set again for each case because the first one clears it.
        Keys::Set(Keys::kCoverRace, 1);
        race->_Finishedposition = c.finished;
        ui->fadeOnExit = c.fadeOnExit;
        Destinations::loads.clear();
        ui->Exit();
        world.StepSeconds(1.5);
        EXPECT_EQ(Destinations::loads[c.scene], 1) << "place " << c.finished << ", fade " << c.fadeOnExit;
        EXPECT_EQ(Keys::Get(Keys::kCoverRace), c.flagAfter);
        // Back to a race scene for the next case.
        SetUp();
    }
}

TEST(RaceUIRestart, RestartFromAPausedReplayReloadsTheTrack) {
    tolvan::testing::TestWorld world;
    tolvan::Log::SetQuiet(true);
    // A static local can be used by the builder without a capture. It is reset on the next line so
    // that repeating the test in one process counts from zero again.
    static int builds = 0;
    builds = 0;
    World::RegisterScene("HudTest Track", [](World& w, Scene& s) {
        ++builds;
        // The fade image is attached and made clear while the batch is still open, as in BuildHud.
        World::AwakeBatch batch(w);
        auto& race = w.CreateObject("RaceManager", s).AddComponent<RaceManager>();
        race.showStartingGrid = true;
        auto& ui = w.CreateObject("HUD", s).AddComponent<RaceUI>();
        ui.screenFade = w.CreateObject("Fade", s).AddComponent<Image>();
        ui.screenFade->color = Color{0, 0, 0, 0};
    });
    world.LoadSceneNow("HudTest Track");
    world.StepSeconds(2.5);
    RaceManager::instance->_raceState = RaceState::Replay;
    Time::SetTimeScale(0);
    RaceUI::instance->Restart();
    world.StepSeconds(1.5);
    // One build comes from the first load and one from Restart. The old session was in Replay, so
    // finding the starting grid shows that the instance is a new one.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(RaceManager::instance->_raceState, RaceState::StartingGrid) << "a fresh session on its grid";
}

struct RaceUIMessages : ::testing::Test, HudFixture {
    void SetUp() override {
        BuildHud();
        Settle();
    }
    Text& line() { return *ui->racingUI.raceInfo; }
};

TEST_F(RaceUIMessages, AFreeLineShowsTheMessageInItsColourThenFadesInHalfASecond) {
    ui->ShowRaceInfo("A", 1, Color{0, 0, 1, 0.2f});
    EXPECT_EQ(line().text, "A");
    EXPECT_EQ(line().color, (Color{0, 0, 1, 1})) << "shown opaque whatever the colour's alpha";
    // The message holds for its 1 second and then fades for half a second. At 0.9 it is still
    // opaque, at 1.2 it is partly faded, and at 1.6 it is gone.
    world.StepSeconds(0.9);
    EXPECT_FLOAT_EQ(line().color.a, 1);
    world.StepSeconds(0.3);
    EXPECT_EQ(line().text, "A");
    EXPECT_LT(line().color.a, 1);
    world.StepSeconds(0.4);
    EXPECT_EQ(line().text, "");
}

TEST_F(RaceUIMessages, QueuedMessagesComeOutNewestFirstInWhiteForTwoSeconds) {
    ui->ShowRaceInfo("A", 1, Color::blue());
    ui->ShowRaceInfo("B", 5, Color::red());
    ui->ShowRaceInfo("C", 5, Color::red());
    EXPECT_EQ(line().text, "A");
    // The queue keeps only the strings, in order of arrival, and is emptied from the back. The 5
    // seconds and the red passed with B and C are therefore lost.
    EXPECT_EQ(ui->raceInfos, (std::vector<std::string>{"B", "C"}));

    world.StepSeconds(1.6);  // A: 1 s, then 0.5 s of fading
    EXPECT_EQ(line().text, "C");
    EXPECT_EQ(line().color, Color::white());
    // C starts at about 1.5 seconds, holds until 3.5 and has faded by 4.0. This step ends at 3.4,
    // the next at 4.2 with B on the line, and the last at 6.8, after B has faded at about 6.5.
    world.StepSeconds(1.8);
    EXPECT_EQ(line().text, "C");
    world.StepSeconds(0.8);  // C's 2 s and its fade are over
    EXPECT_EQ(line().text, "B");
    EXPECT_EQ(line().color, Color::white());
    world.StepSeconds(2.6);
    EXPECT_EQ(line().text, "");
    EXPECT_TRUE(ui->raceInfos.empty());
}

TEST_F(RaceUIMessages, DriftPraiseRatesTheDriftInProgress) {
    Statistics& me = AddPlayer();
    auto& drift = me.gameObject().AddComponent<DriftPointController>();
    ui->SetPlayerCar(me.gameObject());
    // The lower bound of each rating is inclusive: 1999 earns nothing and 2000 the first praise.
    // The later ratings begin at 4000, 8000, 15000 and 20000.
    const std::pair<float, const char*> cases[] = {
        {1999, ""},           {2000, "GOOD!"},       {3999, "GOOD!"}, {4000, "AMAZING!"}, {7999, "AMAZING!"},
        {8000, "INCREDIBLE!"}, {15000, "HUGE!"},     {19999, "HUGE!"}, {20000, "APOLALIPTICK!"},
    };
    for (auto [points, praise] : cases) {
        drift.currentDriftPoints = points;
        ui->DriftOpinionUI();
        EXPECT_EQ(ui->driftUI.DriftOpinion->text, praise) << points;
    }
}

TEST_F(RaceUIMessages, TheTargetPanelNamesTheNextMedal) {
    Statistics& me = AddPlayer();
    auto& drift = me.gameObject().AddComponent<DriftPointController>();
    ui->SetPlayerCar(me.gameObject());
    // The panel shows the medal to aim for, not the one already held. Below 1000 that is bronze,
    // from 1000 silver and from 5000 gold, and gold stays up at 12000, although its 10000 points
    // have been passed.
    ui->_g = 10000, ui->_s = 5000, ui->_b = 1000;
    struct Case {
        float total;
        bool bronze, silver, gold;
    } cases[] = {{500, true, false, false}, {1000, false, true, false}, {3000, false, true, false},
                 {5000, false, false, true}, {12000, false, false, true}};
    for (const Case& c : cases) {
        drift.totalDriftPoints = c.total;
        ui->DriftTargetUI();
        EXPECT_EQ(ui->driftUI.bronzePointsPanel->activeSelf(), c.bronze) << c.total;
        EXPECT_EQ(ui->driftUI.silverPointsPanel->activeSelf(), c.silver) << c.total;
        EXPECT_EQ(ui->driftUI.goldPointsPanel->activeSelf(), c.gold) << c.total;
    }
}

}  // namespace

/*
 * Plays whole races by stepping a simulated clock: countdown, pausing, knock-outs, finishing with
 * its payment, and the replay behind the results. StartRaceScene stores the hand-off keys, builds
 * the track and runs one frame, which leaves the cars spawned and, save for a drift race, the
 * countdown running. With the usual count from 3 the start falls at about 5 s. Later times follow
 * from that: an elimination 30 s after the start, the results 3 s after a finish.
 */
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "platform/audio/AudioListener.h"
#include "race/ReplayManager.h"
#include "race/SoundManager.h"
#include "RaceTestScene.h"
#include "support/TestWorld.h"

using namespace racetest;
using tolvan::testing::TestWorld;

namespace {

// Takes a point on the world's clock, not a duration; if that time has passed, no frame runs.
void StepUntil(TestWorld& world, double seconds) {
    while (world.timeAsDouble() < seconds) world.StepFrame();
}

// A started race on the 6-slot track: `opponents` computer cars, hand-off keys stored.
TrackScene StartRaceScene(TestWorld& world, const char* raceType, int opponents,
                          const std::function<void(RaceManager&)>& configure = {}) {
    // The keys have to be stored before the track is built, as the manager takes them over while
    // it is being set up.
    Settings::SetString("PlayerVehicle", "TestCar");
    Settings::SetInt("Opponents", opponents);
    Settings::SetString("RaceType", raceType);
    auto scene = BuildTrack(world, 6, [&](RaceManager& r) {
        r.loadRacePreferences = true;
        if (configure) configure(r);
    });
    world.StepFrame();
    return scene;
}

// The opponents stay where they are, so the standings follow the grid.
void ParkOpponents() {
    // The cars themselves remain racers and can still be knocked out.
    for (OpponentControl* driver : FindObjectsOfType<OpponentControl>()) driver->SetEnabled(false);
}

}  // namespace

class RaceFlow : public ::testing::Test {
protected:
    // The volume is static, so a mute left by a paused test would reach the next one.
    void SetUp() override { AudioListener::volume = 1; }
    TestWorld world;
};

TEST_F(RaceFlow, TheCountdownRacesAtOnceShowsThreeAtTwoSecondsAndStartsAtFive) {
    auto scene = StartRaceScene(world, "Circuit", 3);
    RaceManager& race = *scene.race;
    EXPECT_EQ(race._raceState, RaceState::Racing) << "Racing from the first countdown step";
    EXPECT_FLOAT_EQ(race.countdownDelay, 1) << "the scene's 3 s delay is overridden";

    VehicleController& player = *scene.Player()->GetComponent<VehicleController>();
    EXPECT_TRUE(player.canControl && player.NGear) << "the engine revs on the grid with the clutch open";
    for (Car_Controller* kit : FindObjectsOfType<Car_Controller>()) EXPECT_FALSE(kit->controllable);

    StepUntil(world, 1.9);
    // One above the first number, 3, stands for nothing shown yet.
    EXPECT_EQ(race.currentCountdownTime, 4) << "no number before about 2 s";
    StepUntil(world, 2.1);
    EXPECT_EQ(race.currentCountdownTime, 3);
    StepUntil(world, 3.1);
    EXPECT_EQ(race.currentCountdownTime, 2);
    StepUntil(world, 4.1);
    EXPECT_EQ(race.currentCountdownTime, 1);
    // The checks sit a little to either side of the fifth second because time moves in frames.
    StepUntil(world, 4.95);
    EXPECT_FALSE(race.raceStarted);
    StepUntil(world, 5.15);
    EXPECT_TRUE(race.raceStarted);
    EXPECT_FALSE(race.startCountdown);
    EXPECT_TRUE(player.canControl);
    EXPECT_FALSE(player.NGear);
    for (Car_Controller* kit : FindObjectsOfType<Car_Controller>()) EXPECT_TRUE(kit->controllable);
}

TEST_F(RaceFlow, ACountdownFromOneStartsAfterTwoSteps) {
    auto scene = StartRaceScene(world, "Circuit", 1, [](RaceManager& r) { r.countdownFrom = 1; });
    // A count from 3 starts the race at 5 s, so a count from 1 starts it two steps earlier, at
    // about 3 s.
    StepUntil(world, 2.95);
    EXPECT_FALSE(scene.race->raceStarted);
    StepUntil(world, 3.15);
    EXPECT_TRUE(scene.race->raceStarted);
}

TEST_F(RaceFlow, AnOfflinePauseFreezesTheCountdownAndResumeRestoresTimeAndVolume) {
    auto scene = StartRaceScene(world, "Circuit", 3, [&](RaceManager&) { world.Spawn<SoundManager>("Sounds"); });
    // Differs from the 1 set in SetUp, so the resume can be seen to take the volume from this key.
    Settings::SetFloat("MasterVolume", 0.25f);
    RaceManager& race = *scene.race;
    StepUntil(world, 2.5);
    race.PauseRace();
    EXPECT_EQ(race._raceState, RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(AudioListener::volume, 0);

    const int shown = race.currentCountdownTime;
    const float timer = race.countdownTimer;
    // The world is still stepped while paused, but with a time scale of 0 the countdown gets no
    // time.
    world.StepSeconds(10);
    EXPECT_EQ(race.currentCountdownTime, shown);
    EXPECT_FLOAT_EQ(race.countdownTimer, timer);
    EXPECT_FALSE(race.raceStarted);

    race.PauseRace();
    EXPECT_EQ(race._raceState, RaceState::Racing);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);
    // Paused at 2.5 s, so 2.4 s more comes to 4.9 of the countdown's 5, and the next 0.4 passes
    // it.
    world.StepSeconds(2.4);
    EXPECT_FALSE(race.raceStarted);
    world.StepSeconds(0.4);
    EXPECT_TRUE(race.raceStarted) << "the countdown goes on where it stopped";
}

TEST_F(RaceFlow, AnOnlinePauseOnlyChangesTheState) {
    auto scene = StartRaceScene(world, "Circuit", 0);
    scene.race->IsMultiplayer = true;
    scene.race->PauseRace();
    EXPECT_EQ(scene.race->_raceState, RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 1);
    // Time keeps its scale online, so the countdown runs out at the usual 5 s although the state
    // is Paused.
    StepUntil(world, 5.2);
    EXPECT_TRUE(scene.race->raceStarted);
}

TEST_F(RaceFlow, PauseIsIgnoredOnTheGridAndAfterTheFinish) {
    auto scene = StartRaceScene(world, "Drift", 1);
    RaceManager& race = *scene.race;
    ASSERT_EQ(race._raceState, RaceState::StartingGrid) << "a drift race waits on the grid";
    race.PauseRace();
    EXPECT_EQ(race._raceState, RaceState::StartingGrid);
    EXPECT_EQ(Time::timeScale(), 1);

    // Starting the countdown by hand moves the race off the grid; from then on raceCompleted is
    // the reason the pause is ignored.
    race.StartCoroutine(race.Countdown());
    race.raceCompleted = true;
    race.PauseRace();
    EXPECT_EQ(race._raceState, RaceState::Racing);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(RaceFlow, ResumingAfterAKnockOutRacesAgain) {
    auto scene = StartRaceScene(world, "Checkpoints", 1);
    StepUntil(world, 5.5);
    scene.race->KnockoutRacer(*scene.Player());
    EXPECT_EQ(scene.race->_raceState, RaceState::KnockedOut);
    // The first call pauses and the second resumes. Resuming leads to Racing and does not bring
    // KnockedOut back.
    scene.race->PauseRace();
    scene.race->PauseRace();
    EXPECT_EQ(scene.race->_raceState, RaceState::Racing);
}

TEST_F(RaceFlow, AnEliminationOfTwoEndsThirtySecondsAfterTheStartWithThePlayerAhead) {
    auto scene = StartRaceScene(world, "Elimination", 1);
    ParkOpponents();
    Statistics& player = *scene.Player();
    // The player starts on the last slot, so without this move it would be last and be the one
    // knocked out.
    player.transform().SetPosition({0, 0, -2});  // ahead of the opponent's slot
    StepUntil(world, 5.2);
    ASSERT_TRUE(scene.race->raceStarted);
    EXPECT_EQ(scene.race->eliminationList.size(), 2u);

    StepUntil(world, 34.8);
    EXPECT_FALSE(scene.race->raceCompleted);
    for (Statistics* racer : scene.Racers()) EXPECT_FALSE(racer->knockedOut);

    // The start at about 5 s plus 30. Knocking out the one opponent leaves the player alone, which
    // finishes the race for it in first place.
    StepUntil(world, 35.3);
    for (Statistics* racer : scene.Racers()) EXPECT_EQ(racer->knockedOut, racer != &player);
    EXPECT_TRUE(player.finishedRace);
    EXPECT_TRUE(scene.race->raceCompleted);
    EXPECT_EQ(scene.race->_Finishedposition, 1);
    EXPECT_EQ(Settings::GetInt("WinnedRace"), 1);

    // The finish came at about 35 s, which puts the results just after 38.
    StepUntil(world, 38.0);
    EXPECT_EQ(scene.race->_raceState, RaceState::Racing) << "the results come 3 s after the finish";
    StepUntil(world, 38.5);
    EXPECT_EQ(scene.race->_raceState, RaceState::Complete);
}

TEST_F(RaceFlow, AfterThePlayerIsEliminatedTheClockGoesOnWithTheOpponents) {
    auto scene = StartRaceScene(world, "Elimination", 2);
    ParkOpponents();
    Statistics& player = *scene.Player();  // last slot: last place
    StepUntil(world, 35.3);
    EXPECT_TRUE(player.knockedOut);
    EXPECT_EQ(scene.race->_raceState, RaceState::KnockedOut);
    EXPECT_FALSE(scene.race->raceCompleted) << "a knocked-out player does not finish";
    EXPECT_FALSE(Settings::HasKey("Reputation")) << "and is paid nothing";
    EXPECT_EQ(scene.ranks->currentRacers, 2);

    // The second knock-out comes 30 s after the first. With two of three out one opponent remains,
    // and the race is still not completed because the player never finished.
    StepUntil(world, 65.3);
    int out = 0;
    for (Statistics* racer : scene.Racers()) out += racer->knockedOut ? 1 : 0;
    EXPECT_EQ(out, 2);
    EXPECT_EQ(scene.ranks->currentRacers, 1);
    EXPECT_FALSE(scene.race->raceCompleted);
}

struct FinishCase {
    const char* raceType;
    int reputation;  // after a first place with 2 racers at Easy
    int money;       // place 1 of the table, 3 laps
};

class FinishTable : public ::testing::TestWithParam<FinishCase> {};

TEST_P(FinishTable, ThePlayersFinishPaysAtOnceAndShowsTheResultsThreeSecondsLater) {
    const FinishCase c = GetParam();
    TestWorld world;
    auto scene = StartRaceScene(world, c.raceType, 1);
    StepUntil(world, 5.5);
    Statistics& player = *scene.Player();
    player.rank = 1;  // gold, in a drift race
    // With gold at 0 points the player of a drift race reaches it without having drifted.
    scene.race->goldDriftPoints = 0;
    player.FinishRace();

    EXPECT_TRUE(scene.race->raceCompleted);
    EXPECT_EQ(scene.race->_Finishedposition, 1);
    EXPECT_EQ(Settings::GetInt("Reputation"), c.reputation);
    EXPECT_EQ(scene.race->Rewards, c.money);
    EXPECT_EQ(Settings::GetInt("Currency"), 20000 + c.money);
    world.StepSeconds(3.1);
    EXPECT_EQ(scene.race->_raceState, RaceState::Complete);
}

// The second term of the money is 500 a lap: 1500 for three laps, 500 for the one lap of a
// LapKnockout with two racers.
INSTANTIATE_TEST_SUITE_P(RaceTypes, FinishTable,
                         ::testing::Values(FinishCase{"Circuit", 16, 2000 + 1500}, FinishCase{"SpeedTrap", 16, 3500},
                                           FinishCase{"TimeTrial", 16, 3500}, FinishCase{"Checkpoints", 16, 3500},
                                           FinishCase{"Elimination", 16, 3500},
                                           // LapKnockout: 2 racers race 1 lap
                                           FinishCase{"LapKnockout", 16, 2000 + 500},
                                           // Drift: gold pays 3 × c × difficulty, reputation 24 × difficulty
                                           FinishCase{"Drift", 24, 3000 + 1500}));

struct KnockoutCase {
    const char* raceType;
};

class KnockoutTable : public ::testing::TestWithParam<KnockoutCase> {};

TEST_P(KnockoutTable, AKnockedOutPlayerIsOutOfTheStandingsAndUnpaid) {
    TestWorld world;
    auto scene = StartRaceScene(world, GetParam().raceType, 2);
    StepUntil(world, 6.5);
    ASSERT_EQ(scene.ranks->currentRacers, 3);
    scene.race->KnockoutRacer(*scene.Player());
    EXPECT_TRUE(scene.Player()->knockedOut);
    EXPECT_EQ(scene.race->_raceState, RaceState::KnockedOut);
    // The knocked-out player leaves the running count but stays in the total.
    EXPECT_EQ(scene.ranks->currentRacers, 2);
    EXPECT_EQ(scene.ranks->totalRacers, 3);
    EXPECT_FALSE(scene.race->raceCompleted);
    EXPECT_FALSE(Settings::HasKey("Reputation"));
}

INSTANTIATE_TEST_SUITE_P(KnockOutTypes, KnockoutTable,
                         ::testing::Values(KnockoutCase{"Checkpoints"}, KnockoutCase{"LapKnockout"},
                                           KnockoutCase{"Elimination"}));

TEST_F(RaceFlow, AnOpponentsKnockOutLeavesTheStateAlone) {
    auto scene = StartRaceScene(world, "Checkpoints", 2);
    StepUntil(world, 5.5);
    for (Statistics* racer : scene.Racers())
        if (!racer->CompareTag("Player")) {
            scene.race->KnockoutRacer(*racer);
            break;
        }
    EXPECT_EQ(scene.race->_raceState, RaceState::Racing);
}

TEST_F(RaceFlow, WithAutoReplayTheReplayPlaysBehindTheResults) {
    Vrak::Keys::Set(Vrak::Keys::kTrailerMode, 1);  // the replay is kept only when it records
    auto scene = StartRaceScene(world, "Circuit", 1, [&](RaceManager& r) {
        r.autoStartReplay = true;
        world.Spawn<ReplayManager>("Replay");
    });
    StepUntil(world, 5.5);
    ASSERT_TRUE(ReplayManager::instance);
    ReplayManager& replay = *ReplayManager::instance;
    // The race is ended directly, with no car having to finish; 3.1 s covers the 3 s wait for the
    // results.
    scene.race->EndRace(1);
    world.StepSeconds(3.1);
    EXPECT_EQ(scene.race->_raceState, RaceState::Complete);
    EXPECT_EQ(replay.replayState, ReplayManager::ReplayState::Playing);
    EXPECT_FALSE(scene.Player()->GetComponent<VehicleController>()->canControl) << "replayed cars are not driven";
}

TEST_F(RaceFlow, TheLastPlaceIsNobodyBeforeTheStandingsHaveRacers) {
    auto scene = BuildTrack(world, 1);
    EXPECT_EQ(scene.race->GetLastPlace(), nullptr);
    // A count larger than the standings must not be used as an index: 40 with no racers still
    // gives null.
    scene.ranks->currentRacers = 40;
    EXPECT_EQ(scene.race->GetLastPlace(), nullptr);
}

TEST_F(RaceFlow, AllRacersFinishedNeedsRacersAndEveryOneDone) {
    auto scene = BuildTrack(world, 1);
    // No racers yet must not count as all finished. The next frame spawns the lone player, and
    // turning off its input makes it count as done.
    EXPECT_FALSE(scene.race->AllRacersFinished());
    world.StepFrame();
    scene.race->DisableRacerInput(*scene.race->_PlayerCar);
    EXPECT_TRUE(scene.race->AllRacersFinished());
}

TEST(FormatTime, WholeMinutesAndTruncatedSeconds) {
    struct Case {
        float time;
        const char* text;
    };
    // Minutes run past 59 instead of becoming hours, seconds are cut and not rounded, and a time
    // just below zero shows no minus sign.
    for (Case c : {Case{59.9f, "00:59"}, Case{61.5f, "01:01"}, Case{3600, "60:00"}, Case{0, "00:00"},
                   Case{6000, "100:00"}, Case{-0.02f, "00:00"}})
        EXPECT_EQ(RaceManager::FormatTime(c.time), c.text) << c.time;
}

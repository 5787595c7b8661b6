/*
 * Checks how racers are ordered and ranked, using completions, speeds and drift points set by
 * hand. Standings builds the field with Make, and Pass then runs one ranking round: ranks are read
 * from the existing order first, and the order is sorted afterwards. A change therefore shows in
 * the order after one pass and in the ranks after the second, which is why many tests call Pass
 * twice.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RaceFixture.h"
#include "race/DriftPointController.h"

namespace racetest {
namespace {

// Racers on a scene without a path: their completion is whatever the test sets.
struct Standings : RaceFixture {
    std::vector<Statistics*> racers;

    // Racers are named A, B, C and so on by index, and the one matching playerName gets the player
    // tag. The completions are written last, after the frames have run. Call it once per object,
    // since racers are appended.
    void Make(RaceType type, std::vector<float> completions, const std::string& playerName = "") {
        Build(type, 3);
        for (size_t i = 0; i < completions.size(); ++i) {
            std::string name(1, static_cast<char>('A' + i));
            racers.push_back(&AddRacer(name, {0, 0, 0}, 90, name == playerName ? "Player" : "Untagged"));
        }
        Settle();
        world.StepFrame();
        for (size_t i = 0; i < completions.size(); ++i) Tracker(*racers[i]).raceCompletion = completions[i];
    }
    void Pass() {
        // Swapping these two calls would hide the one-pass delay that the timer test below
        // expects.
        ranks->SetCarRank();
        ranks->RacerPosition();
    }
    std::string Order() const {
        std::string out;
        for (auto& r : ranks->racerRanks)
            if (r.racer) out += r.racer->name();
        return out;
    }
};

TEST(RankManager, EqualCompletionKeepsTheOrderOfThePreviousPass) {
    Standings s;
    s.Make(RaceType::Circuit, {50, 50});
    // Completion is equal, so the earlier rank has to break the tie. Only the sort is called,
    // which keeps these hand-written ranks from being replaced first.
    s.racers[0]->rank = 2;
    s.racers[1]->rank = 1;
    s.ranks->RacerPosition();
    EXPECT_EQ(s.Order(), "BA");
    s.racers[0]->rank = 1;
    s.racers[1]->rank = 2;
    s.ranks->RacerPosition();
    EXPECT_EQ(s.Order(), "AB");
}

TEST(RankManager, PositionsFollowCompletionWithASecondsDelayAndTheTimersRunInOrder) {
    Standings s;
    s.Make(RaceType::Circuit, {10, 30, 20});
    s.world.StepSeconds(1.1);  // first pass: ranks from the empty order, then the sort
    EXPECT_EQ(s.Order(), "BCA");
    s.world.StepSeconds(1.0);
    EXPECT_EQ(s.racers[1]->rank, 1);
    EXPECT_EQ(s.racers[2]->rank, 2);
    EXPECT_EQ(s.racers[0]->rank, 3);
}

TEST(RankManager, ASpeedTrapRaceRanksByTheSumOfTrapSpeeds) {
    Standings s;
    s.Make(RaceType::SpeedTrap, {90, 10});
    // The trap speeds run against the completions of 90 and 10, so the order BA can come only from
    // the speeds.
    s.racers[0]->speedRecord = 120;
    s.racers[1]->speedRecord = 300;
    s.Pass();
    s.Pass();
    EXPECT_EQ(s.Order(), "BA");
    EXPECT_EQ(s.racers[1]->rank, 1);
}

TEST(RankManager, DriftRacesHandOutMedals) {
    struct Case { float points; int medal; };
    // The limits are inclusive: 10000 gives 1, 5000 gives 2, 1000 gives 3 and 999 gives 4. Each
    // case uses a new field, so no rank carries over.
    for (Case c : {Case{6000, 2}, Case{999, 4}, Case{5000, 2}, Case{10000, 1}, Case{1000, 3}}) {
        Standings s;
        s.Make(RaceType::Drift, {0, 0});
        s.race->goldDriftPoints = 10000;
        s.race->silverDriftPoints = 5000;
        s.race->bronzeDriftPoints = 1000;
        s.racers[0]->gameObject().AddComponent<DriftPointController>().totalDriftPoints = c.points;
        s.Pass();
        s.Pass();
        EXPECT_EQ(s.racers[0]->rank, c.medal) << c.points;
        EXPECT_EQ(s.racers[1]->rank, 4) << "no drift scorer";
    }
}

TEST(RankManager, KnockedOutRacersStayListedOnceBehindTheRacersStillIn) {
    Standings s;
    s.Make(RaceType::Checkpoints, {40, 30, 20, 10});
    s.Pass();
    s.Pass();
    ASSERT_EQ(s.Order(), "ABCD");

    // The leader runs out of time.
    s.race->KnockoutRacer(*s.racers[0]);
    EXPECT_EQ(s.ranks->currentRacers, 3);
    EXPECT_EQ(s.ranks->totalRacers, 4);
    s.Pass();
    EXPECT_EQ(s.Order(), "BCDA");
    // A keeps rank 1 although it is now listed last, so the rank of a racer who is out says
    // nothing about its place in the list.
    EXPECT_EQ(s.racers[0]->rank, 1) << "an out racer keeps its last position";
    EXPECT_EQ(s.race->GetLastPlace(), s.racers[3]);

    s.race->KnockoutRacer(*s.racers[3]);
    s.Pass();
    EXPECT_EQ(s.Order(), "BCAD");
    EXPECT_EQ(s.race->GetLastPlace(), s.racers[2]);
    const std::string order = s.Order();
    for (char name : std::string("ABCD")) EXPECT_EQ(std::count(order.begin(), order.end(), name), 1);
}

TEST(RankManager, LapKnockoutOutsTheLastWhenTheSecondToLastCompletesALap) {
    Standings s;
    s.Make(RaceType::LapKnockout, {40, 30, 20, 10});
    s.race->totalLaps = 3;
    s.Pass();
    s.Pass();
    // C is second to last among four, so its new lap is what puts D out.
    s.racers[2]->NewLap();  // third place, of four
    EXPECT_TRUE(s.racers[3]->knockedOut);
    EXPECT_FALSE(s.racers[2]->knockedOut);
    EXPECT_EQ(s.ranks->currentRacers, 3);
}

TEST(RankManager, TwoFinishersInOneSecondGetTheirOwnPlaces) {
    Standings s;
    // B has the higher completion, so sorting by completion alone would put it ahead of A. The
    // finishing order has to win, and it must still hold after the timed passes in the last 2
    // seconds.
    s.Make(RaceType::Circuit, {80, 81, 20}, "A");
    s.Pass();
    s.Pass();
    ASSERT_EQ(s.racers[1]->rank, 1);  // B led at the last pass
    s.racers[0]->FinishRace();        // but A crosses the line first
    s.world.StepSeconds(0.3);
    s.racers[1]->FinishRace();
    EXPECT_EQ(s.racers[0]->rank, 1);
    EXPECT_EQ(s.race->_Finishedposition, 1);
    EXPECT_EQ(s.racers[1]->rank, 2);
    s.world.StepSeconds(2);
    EXPECT_EQ(s.Order(), "ABC");
    EXPECT_EQ(s.racers[0]->rank, 1);
    EXPECT_EQ(s.racers[1]->rank, 2);
    EXPECT_EQ(s.racers[2]->rank, 3);
}

TEST(RankManager, OnlineLeaversAreCountedOutHalfASecondLater) {
    Standings s;
    s.Make(RaceType::Circuit, {10, 20, 30});
    s.ranks->RemovePlayer(*s.racers[2]);
    // The racer leaves the list at once, while the total follows only after the delay.
    EXPECT_EQ(s.ranks->m_racers.size(), 2u);
    EXPECT_EQ(s.ranks->totalRacers, 3);
    s.world.StepSeconds(0.6);
    EXPECT_EQ(s.ranks->totalRacers, 2);
}

}  // namespace
}  // namespace racetest

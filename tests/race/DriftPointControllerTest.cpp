/*
 * Checks how a DriftPointController turns drifting time into points on a car with a fixed speed.
 * SetDrifting starts and stops the sliding, stepping the world adds to currentDriftPoints, and
 * banking moves those points, times driftMultiplier, into totalDriftPoints. Banking follows from
 * enough straight driving, from the finish or from a direct SuccessfulDrift call. Each test runs
 * Make and then Settle before it drifts.
 */
#include <gtest/gtest.h>

#include <map>

#include "RaceFixture.h"
#include "race/DriftPointController.h"

namespace racetest {
namespace {

// Frames of 1/32 s keep the point sums exact.
struct DriftCar : RaceFixture {
    // A power of two is exact in binary floating point: 32 frames make exactly one second, and 500
    // points per second is exactly 15.625 per frame.
    DriftCar() : RaceFixture(1.0f / 32.0f) {}
    VehicleController* vehicle = nullptr;
    DriftPointController* drift = nullptr;
    Statistics* stats = nullptr;

    // A car at this speed, its speed multiplier already read once.
    void Make(float kmh) {
        Build(RaceType::Drift, 1);
        // Holds back waking until Make returns, so the speed, the tag, all three components and
        // the DriftPoint link are in place by then.
        World::AwakeBatch batch(world);
        SceneObject& car = world.CreateObject("Player");
        car.SetTag("Player");
        vehicle = &car.AddComponent<VehicleController>();
        vehicle->speed = kmh;
        stats = &car.AddComponent<Statistics>();
        drift = &car.AddComponent<DriftPointController>();
        vehicle->DriftPoint = drift;
    }
    // Hides the fixture's Settle and adds a second to it, which gives the controller time to read
    // its speed multiplier. Without it a drift could start before the rate is known.
    void Settle() {
        RaceFixture::Settle();
        world.StepSeconds(1);
    }
    // Leaves the points pending: ending the slide does not bank them, so callers decide how much
    // straight time follows.
    void Drift(double seconds) {
        drift->SetDrifting(true);
        world.StepSeconds(seconds);
        drift->SetDrifting(false);
    }
};

TEST(DriftPointController, ADriftIsBankedAfterOneAndAHalfSecondsStraight) {
    DriftCar c;
    c.Make(150);
    c.Settle();
    EXPECT_EQ(c.drift->SpeedMultiplier, 1);
    c.Drift(2);
    EXPECT_FLOAT_EQ(c.drift->currentDriftPoints, 1000);
    // Brackets the 1.5 s wait: nothing is banked after 1.4 s, and all 1000 points (2 s at 500) are
    // banked by 1.6 s.
    c.world.StepSeconds(1.4);
    EXPECT_EQ(c.drift->totalDriftPoints, 0);
    c.world.StepSeconds(0.2);
    EXPECT_EQ(c.drift->totalDriftPoints, 1000);
    EXPECT_EQ(c.drift->currentDriftPoints, 0);
    EXPECT_FLOAT_EQ(c.drift->longestDrift, 2);
}

TEST(DriftPointController, PointsPerSecondFollowTheSpeed) {
    struct Case { float kmh; float perSecond; };
    // The rate is zero at 70, a flat 500 at 80 and 199, and 2.5 points per km/h at the two highest
    // speeds, for example 250 * 2.5 = 625.
    for (Case k : {Case{70, 0}, Case{80, 500}, Case{199, 500}, Case{250, 625}, Case{300, 750}}) {
        DriftCar c;
        c.Make(k.kmh);
        c.Settle();
        c.Drift(1);
        EXPECT_FLOAT_EQ(c.drift->currentDriftPoints, k.perSecond) << k.kmh;
    }
}

TEST(DriftPointController, TheMultiplierStepsComeAtThreeSixTwelveTwentyOneAndThirtyThreeSeconds) {
    DriftCar c;
    c.Make(150);
    c.Settle();
    std::map<int, double> reached;
    c.drift->SetDrifting(true);
    const double dt = c.world.frameSeconds();
    for (double t = dt; t < 34; t += dt) {
        c.world.StepFrame();
        // emplace leaves an existing key alone, so the map keeps the first time each multiplier
        // was seen.
        reached.emplace(c.drift->driftMultiplier, t);
    }
    const std::map<int, double> expected{{2, 3.0}, {3, 6.0}, {4, 12.0}, {5, 21.0}, {6, 33.0}};
    for (auto [multiplier, at] : expected) {
        ASSERT_TRUE(reached.count(multiplier)) << multiplier;
        EXPECT_NEAR(reached[multiplier], at, 2 * dt) << multiplier;
    }
}

TEST(DriftPointController, ASevenSecondDriftBanksWithMultiplierThree) {
    DriftCar c;
    c.Make(250);
    c.Settle();
    c.Drift(7);
    EXPECT_EQ(c.drift->driftMultiplier, 3);
    // 7 s * 625 = 4375. The multiplier is not part of the running points; it is applied on
    // banking, giving 13125.
    EXPECT_FLOAT_EQ(c.drift->currentDriftPoints, 4375);
    c.world.StepSeconds(1.6);
    EXPECT_EQ(c.drift->totalDriftPoints, 3 * 4375);
    EXPECT_EQ(c.drift->driftMultiplier, 1);
    EXPECT_EQ(c.drift->lastMultiply, 3);
}

TEST(DriftPointController, AWallHitHalvesTheFoldedDriftAndResetsTheMultiplier) {
    DriftCar c;
    c.Make(150);
    c.Settle();
    SceneObject& wall = c.world.CreateObject("Wall");
    wall.SetTag("Wall");
    SceneObject& cone = c.world.CreateObject("Cone");
    // The state is set by hand, with lastMultiply at an unrelated 12 so that its change to 3
    // shows. The cone has no Wall tag and must change nothing. The wall folds the multiplier in
    // and halves the result: 3000 * 3 / 2 = 4500, still unbanked.
    c.drift->currentDriftPoints = 3000;
    c.drift->driftMultiplier = 3;
    c.drift->currentDriftTime = 8;
    c.drift->lastMultiply = 12;
    c.drift->CollidedWith(cone);
    EXPECT_EQ(c.drift->driftMultiplier, 3);
    c.drift->CollidedWith(wall);
    EXPECT_EQ(c.drift->currentDriftPoints, 4500);
    EXPECT_EQ(c.drift->driftMultiplier, 1);
    EXPECT_EQ(c.drift->lastMultiply, 3);
    EXPECT_EQ(c.drift->currentDriftTime, 0);
    EXPECT_EQ(c.drift->totalDriftPoints, 0);
}

TEST(DriftPointController, StraighteningBrieflyContinuesTheSameDrift) {
    DriftCar c;
    c.Make(150);
    c.Settle();
    c.Drift(2);
    // One second is under the 1.5 s wait, so the second slide adds to the first: 4 s in total,
    // which is past the 3 s step to multiplier 2.
    c.world.StepSeconds(1);
    c.Drift(2);
    EXPECT_FLOAT_EQ(c.drift->currentDriftPoints, 2000);
    EXPECT_FLOAT_EQ(c.drift->currentDriftTime, 4);
    EXPECT_EQ(c.drift->driftMultiplier, 2);
}

TEST(DriftPointController, ADriftInProgressAtTheFinishIsBankedOnce) {
    DriftCar c;
    c.Make(150);
    c.Settle();
    c.Drift(1);
    c.stats->finishedRace = true;
    // Three frames are far less than the straight-driving wait, so the finish itself must bank the
    // points. The two seconds afterwards outlast that wait and show that they are not added again.
    c.world.StepFrames(3);
    EXPECT_EQ(c.drift->totalDriftPoints, 500);
    c.world.StepSeconds(2);
    EXPECT_EQ(c.drift->totalDriftPoints, 500);
}

TEST(DriftPointController, TheBestDriftIsComparedWithItsMultiplier) {
    DriftCar c;
    c.Make(150);
    c.Settle();
    c.drift->currentDriftPoints = 3000;
    c.drift->driftMultiplier = 3;
    c.drift->SuccessfulDrift();
    // The first call put the multiplier back to 1, so this drift is worth 4000. It has more raw
    // points than the first but loses to its 3000 * 3 = 9000.
    c.drift->currentDriftPoints = 4000;
    c.drift->SuccessfulDrift();
    EXPECT_EQ(c.drift->bestDrift, 9000);
    EXPECT_EQ(c.drift->totalDriftPoints, 13000);
}

}  // namespace
}  // namespace racetest

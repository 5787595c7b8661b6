/*
 * Checks a racer's bookkeeping: the wrong-way flag, the checkpoint clock, laps and finish, the
 * speed-trap record, and removal when there is no race. Most tests build a race of one type
 * through the fixture, add racers and let the scene settle before they touch the racer. After that
 * they either step world time or call the lap and trigger handlers directly, so no physics contact
 * is needed. Two time-based rules are repeated at several frame rates to show that they follow
 * seconds and not frames.
 */
#include <gtest/gtest.h>

#include <optional>

#include "RaceFixture.h"
#include "race/Checkpoint.h"
#include "race/CheckpointContainer.h"

namespace racetest {
namespace {

// Seconds until the racer shows the wrong-way flag while driving against the track.
std::optional<double> WrongWayAfter(float frameSeconds, float speed, double limit) {
    RaceFixture f(frameSeconds);
    f.Build(RaceType::Circuit, 3, RaceFixture::Square(400));
    f.circuit->GetRoutePosition(0);
    float distance = 200;
    Statistics& car = f.AddRacer("Car", f.circuit->GetRoutePosition(distance));
    f.Settle();
    // Rolling, not dropped in from the origin: the speed estimate starts from here.
    RaceFixture::Tracker(car).lastPosition = car.transform().position();
    double t = 0;
    while (t < limit) {
        // The car is placed by hand, so its speed exists only as the change of position between
        // frames: 6 units a second at 30 fps is 0.2 a frame. Distance falls while the car faces
        // against the route.
        distance -= speed * frameSeconds;
        auto p = f.circuit->GetRoutePoint(distance);
        car.transform().SetPositionAndRotation(p.position, LookRotation(-p.direction));
        f.world.StepFrame();
        t += frameSeconds;
        if (car.goingWrongway) return t;
    }
    // No value means that the limit passed without the flag, which a time could not express
    // clearly.
    return std::nullopt;
}

TEST(Statistics, WrongWayNeedsASecondAgainstTheTrackAtSpeedWhateverTheFrameRate) {
    for (float fps : {30.0f, 60.0f, 20.0f}) {
        auto at = WrongWayAfter(1.0f / fps, 6, 4);
        ASSERT_TRUE(at.has_value()) << fps << " fps";
        // The tolerance spans about two frames at 20 fps, the coarsest rate tried.
        EXPECT_NEAR(*at, 1.05, 0.12) << fps << " fps";
    }
    // Four seconds is far longer than the flag needs at speed 6, so here its absence comes from
    // the lower speed.
    EXPECT_FALSE(WrongWayAfter(1.0f / 30, 4, 4).has_value());
}

TEST(Statistics, CheckpointCountDownRunsOnGameTimeAndKnocksOutAtZero) {
    for (float fps : {30.0f, 60.0f}) {
        RaceFixture f(1.0f / fps);
        f.Build(RaceType::Checkpoints, 3);
        Statistics& car = f.AddRacer("Car", {0, 0, 0});
        f.Settle();
        ASSERT_TRUE(car.IsCheckPoints);
        f.StartRace();
        f.world.StepSeconds(4);
        EXPECT_NEAR(car.lapTimeCounter, 6, 0.1) << fps << " fps";
        // The text drops the fraction: a counter just under 6 already shows as 5.
        EXPECT_EQ(car.currentLapTime, "00:05");
        // Brackets the end of the clock: 4 + 5.8 = 9.8 s is still in the race, and 0.4 s more
        // makes 10.2 s, past zero.
        f.world.StepSeconds(5.8);
        EXPECT_FALSE(car.knockedOut) << fps << " fps";
        f.world.StepSeconds(0.4);
        EXPECT_TRUE(car.knockedOut) << fps << " fps";
        EXPECT_EQ(f.ranks->currentRacers, 0);
    }
}

TEST(Statistics, TimeCheckpointsAddScaledTimeOncePerLap) {
    struct Case { AiDifficulty difficulty; float added; };
    for (Case c : {Case{AiDifficulty::Easy, 15}, Case{AiDifficulty::Medium, 12.5f}, Case{AiDifficulty::Hard, 10}}) {
        RaceFixture f;
        f.Build(RaceType::Checkpoints, 3);
        SceneObject& container = f.world.CreateObject("Checkpoints");
        container.AddComponent<CheckpointContainer>();
        SceneObject& gate = container.CreateChild("Gate");
        gate.AddComponent<Checkpoint>().checkpointType = Checkpoint::CheckpointType::TimeCheckpoint;
        SceneObject& trap = container.CreateChild("Trap");  // another race type's kind: ignored
        trap.AddComponent<Checkpoint>();
        // Set before the racer is added, so the racer can collect its checkpoints from here while
        // the scene settles.
        f.race->checkpointContainer = &container;
        f.race->aiDifficulty = c.difficulty;
        Statistics& car = f.AddRacer("Car", {0, 0, 0});
        f.Settle();
        ASSERT_EQ(car.checkpoints.size(), 1u);

        // No world time is stepped from here on, so the clock does not run down and the difference
        // is purely what the gates add.
        const float before = car.lapTimeCounter;
        car.EnteredTrigger(gate);
        // A second entry in the same lap must add nothing; the new lap below makes the gate count
        // again. On Easy the total goes from 15 to 30, not 45.
        car.EnteredTrigger(gate);
        car.EnteredTrigger(trap);
        EXPECT_FLOAT_EQ(car.lapTimeCounter - before, c.added);
        EXPECT_EQ(car.checkpoint, 1);
        car.NewLap();
        car.EnteredTrigger(gate);
        EXPECT_FLOAT_EQ(car.lapTimeCounter - before, 2 * c.added);
        EXPECT_EQ(car.checkpoint, 2);
    }
}

TEST(Statistics, LapsEndTheRaceUnlessInfiniteAndFinishedRacersIgnoreTheLine) {
    RaceFixture f;
    f.Build(RaceType::Circuit, 3);
    Statistics& car = f.AddRacer("Car", {0, 0, 0});
    Statistics& endless = f.AddRacer("Endless", {0, 0, 0});
    endless.infiniteLaps = true;
    f.Settle();
    for (int i = 0; i < 2; ++i) car.NewLap(), endless.NewLap();
    EXPECT_FALSE(car.finishedRace);
    car.NewLap();
    endless.NewLap();
    EXPECT_TRUE(car.finishedRace);
    // The third crossing takes the counter to 4, one past the three laps, and finishes the race.
    // The next crossing must leave it there.
    EXPECT_EQ(car.lap, 4);
    car.NewLap();
    EXPECT_EQ(car.lap, 4);
    for (int i = 0; i < 10; ++i) endless.NewLap();
    EXPECT_FALSE(endless.finishedRace);
}

TEST(Statistics, ASpeedTrapOnACarWithNeitherControllerAddsNothing) {
    RaceFixture f;
    f.Build(RaceType::SpeedTrap, 3);
    Statistics& car = f.AddRacer("Car", {0, 0, 0});
    f.Settle();
    car.RegisterCheckpoint(static_cast<int>(Checkpoint::CheckpointType::Speedtrap), 10);
    EXPECT_EQ(car.speedRecord, 0);
}

// Uses a bare world because the fixture would supply a race. The car itself has to survive: only
// its component goes.
TEST(Statistics, WithoutARaceSessionTheComponentRemovesItself) {
    tolvan::testing::TestWorld world;
    SceneObject& car = world.CreateObject("Car");
    car.AddComponent<Statistics>();
    world.StepFrame();
    world.StepFrame();
    EXPECT_EQ(car.GetComponent<Statistics>(), nullptr);
}

}  // namespace
}  // namespace racetest

/*
 * Checks the closed curve through the path's nodes and the tracker that turns a car's place on it
 * into distance and percent. The curve tests query the circuit directly by distance. The tracker
 * tests add racers through the fixture and call Settle so that the components have had their first
 * frame. They then place a car by hand or move it with Driver, which also reports crossings of the
 * finish line.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RaceFixture.h"

namespace racetest {
namespace {

TEST(WaypointCircuit, SquareClosesAndPassesThroughEveryCorner) {
    RaceFixture f;
    f.Build(RaceType::Circuit, 3, RaceFixture::Square(10));
    WaypointCircuit& c = *f.circuit;
    const auto corners = RaceFixture::Square(10);
    for (int k = 0; k < 4; ++k) {
        Vec3 p = c.GetRoutePosition(10.0f * k);
        EXPECT_NEAR(Distance(p, corners[k]), 0, 1e-4) << "corner " << k;
    }
    EXPECT_FLOAT_EQ(c.Length, 40);  // the closing side counts
    // Distances wrap both ways: 40 is back at the first corner and -5 is the same place as 35.
    EXPECT_NEAR(Distance(c.GetRoutePosition(40), corners[0]), 0, 1e-4);
    EXPECT_NEAR(Distance(c.GetRoutePosition(-5), c.GetRoutePosition(35)), 0, 1e-4);
    // Halfway along a side the curve bulges outwards but keeps to the side's middle.
    EXPECT_NEAR(c.GetRoutePosition(5).x, 5, 1e-4);
    EXPECT_NEAR(Magnitude(c.GetRoutePoint(5).direction), 1, 1e-5);
}

TEST(WaypointCircuit, LongIrregularLoopPassesThroughEveryNodeAtItsDistance) {
    // Uneven spacing, a repeated node and a long closing side: each query must find the
    // segment its distance falls in, on every lap and before the start.
    std::vector<Vec3> nodes;
    for (int k = 0; k < 40; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / 40.0f;
        const float r = 50.0f + 20.0f * static_cast<float>(k % 3);
        nodes.push_back({r * std::cos(a), 0, r * std::sin(a)});
        if (k == 17) nodes.push_back(nodes.back());
    }
    // Cuts six of the 41 nodes off the end, which leaves a wide gap back to node 0 as the closing
    // side.
    nodes.resize(35);
    RaceFixture f;
    f.Build(RaceType::Circuit, 3, nodes);
    WaypointCircuit& c = *f.circuit;
    c.GetRoutePosition(0);
    ASSERT_GT(c.Length, 0);
    float along = 0;
    for (size_t k = 0; k < nodes.size(); ++k) {
        for (float lap : {0.0f, 1.0f, -1.0f}) {
            const float d = along + lap * c.Length;
            EXPECT_NEAR(Distance(c.GetRoutePosition(d), nodes[k]), 0, 2e-3f) << "node " << k << " lap " << lap;
        }
        // Node distances are sums of straight sides. The repeated node adds 0, so two indices
        // share one distance, and the modulo adds the closing side last.
        along += Distance(nodes[k], nodes[(k + 1) % nodes.size()]);
    }
    EXPECT_NEAR(along, c.Length, 1e-2f);
}

TEST(WaypointCircuit, TooFewNodesMakeNoCurveAndQueriesStaySafe) {
    // One node, and two at the same place: neither gives a direction. A position query must fall
    // back to the first node, and the direction must still be a number.
    for (const auto& nodes : {std::vector<Vec3>{{3, 0, 4}}, std::vector<Vec3>{{1, 0, 1}, {1, 0, 1}}}) {
        RaceFixture f;
        f.Build(RaceType::Circuit, 3, nodes);
        EXPECT_FALSE(f.circuit->HasCurve());
        EXPECT_EQ(f.circuit->GetRoutePosition(12), nodes[0]);
        EXPECT_FALSE(std::isnan(f.circuit->GetRoutePoint(7).direction.x));
    }
}

TEST(ProgressTracker, WithoutACurveTheMarkerStaysOnTheCarAndOneLineIsLogged) {
    tolvan::LogCapture log;
    RaceFixture f;
    f.Build(RaceType::Circuit, 3, {{5, 0, 5}});
    Statistics& s = f.AddRacer("Solo", {30, 0, 0});
    f.Settle();
    f.world.StepSeconds(1);
    ProgressTracker& t = RaceFixture::Tracker(s);
    EXPECT_EQ(t.raceCompletion, 0);
    EXPECT_NEAR(Distance(t.target->transform().position(), Vec3{30, 0, 0}), 0, 1e-4);
    // One line for a whole second of frames, not one per frame.
    EXPECT_EQ(log.Count("fewer than two distinct nodes"), 1);
    EXPECT_EQ(t.target->name(), s.racerDetails.racerName + " Progress Tracker");
}

// Places a car on the curve and lets one progress tick run with the given distance.
float CompletionAt(float progress, int laps) {
    RaceFixture f;
    f.Build(RaceType::Circuit, laps, RaceFixture::Square(250));  // a 1000 m lap
    Statistics& s = f.AddRacer("Car", {0, 0, 0});
    f.Settle();
    f.race->totalLaps = laps;
    ProgressTracker& t = RaceFixture::Tracker(s);
    s.transform().SetPosition(f.circuit->GetRoutePosition(progress));
    t.progressDistance = progress;
    // Position, distance and last position agree, so the tracker sees a car standing at this point
    // and not a jump from the origin.
    t.lastPosition = s.transform().position();
    f.world.StepFrames(2);
    return t.raceCompletion;
}

TEST(ProgressTracker, CompletionIsTheShareOfAllLapsToTwoDecimalsHalvesToEven) {
    struct Case { float progress; int laps; float expected; };
    // A lap is 1000 m: 363.75 / 3000 is 12.125 %, which goes down to 12.12, while 371.25 / 3000 is
    // 12.375 % and goes up to 12.38.
    for (Case c : {Case{1500, 3, 50}, Case{363.75f, 3, 12.12f}, Case{371.25f, 3, 12.38f}, Case{250, 1, 25}}) {
        EXPECT_FLOAT_EQ(CompletionAt(c.progress, c.laps), c.expected) << c.progress;
    }
}

TEST(ProgressTracker, FinishedShowsFullCompletionAndKnockedOutKeepsItsValue) {
    RaceFixture f;
    f.Build(RaceType::Circuit, 3, RaceFixture::Square(250));
    Statistics& done = f.AddRacer("Done", {0, 0, 0});
    Statistics& out = f.AddRacer("Out", {0, 0, 0});
    f.Settle();
    out.transform().SetPosition(f.circuit->GetRoutePosition(300));
    f.world.StepSeconds(1);
    const float frozen = RaceFixture::Tracker(out).raceCompletion;
    EXPECT_GT(frozen, 5);
    out.knockedOut = true;
    done.finishedRace = true;
    // 600 m of 3000 would read 20 %, so a value still at its earlier 10 % or so shows the freeze.
    out.transform().SetPosition(f.circuit->GetRoutePosition(600));
    f.world.StepSeconds(1);
    EXPECT_EQ(RaceFixture::Tracker(done).raceCompletion, 100);
    EXPECT_EQ(RaceFixture::Tracker(out).raceCompletion, frozen);
}

// Drives a car along the curve at a steady speed, through the finish at node 0.
struct Driver {
    RaceFixture& f;
    Statistics& car;
    SceneObject& finish;
    float distance;
    float speed = 20;

    void Drive(double seconds, std::vector<float>* progressSamples = nullptr) {
        const float L = f.circuit->Length;
        // The added 0.5 rounds to the nearest frame; the cast alone would lose one when the
        // division lands just below a whole number.
        const int frames = static_cast<int>(seconds / f.world.frameSeconds() + 0.5);
        for (int i = 0; i < frames; ++i) {
            const float before = distance;
            distance += speed * f.world.frameSeconds();
            auto point = f.circuit->GetRoutePoint(distance);
            car.transform().SetPositionAndRotation(point.position, LookRotation(speed >= 0 ? point.direction : -point.direction));
            // The line is crossed when the number of whole laps changes, say from 399.8 to 400.5
            // on a 400 m lap. The trigger is called before the frame runs, and driving backwards
            // does not call it.
            if (speed > 0 && std::floor(before / L) != std::floor(distance / L)) car.EnteredTrigger(finish);
            f.world.StepFrame();
            if (progressSamples && i % 15 == 0) progressSamples->push_back(RaceFixture::Tracker(car).progressDistance);
        }
    }
};

TEST(ProgressTracker, ACarDrivingTheCircuitGainsProgressAndCountsLapsAtTheFinish) {
    RaceFixture f;
    f.Build(RaceType::Circuit, 2, RaceFixture::Square(100));
    f.circuit->GetRoutePosition(0);
    const float L = f.circuit->Length;
    SceneObject& finish = f.world.CreateObject("Finish");
    finish.SetTag("Finish");
    // The grid is 20 m behind the first node, so the first crossing comes from the grid.
    const float start = L - 20;
    Statistics& car = f.AddRacer("Car", f.circuit->GetRoutePosition(start));
    f.Settle();
    f.StartRace();
    Driver d{f, car, finish, start};

    d.Drive(2);  // over the line once, straight from the grid
    EXPECT_EQ(car.lap, 1);

    std::vector<float> samples;
    // At 20 m/s this goes from 420 to 790 on a 400 m lap, so the line at 800 is still ahead and
    // progress is near 390 of 800.
    d.Drive((L - 30) / d.speed, &samples);  // nearly round: the line is 10 m ahead
    EXPECT_EQ(car.lap, 1);
    for (size_t i = 1; i < samples.size(); ++i) EXPECT_GT(samples[i], samples[i - 1]) << "sample " << i;
    EXPECT_GT(RaceFixture::Tracker(car).raceCompletion, 40);

    d.Drive(1);
    EXPECT_EQ(car.lap, 2);
    EXPECT_FALSE(car.finishedRace);
    // From 810 to 1210: the third crossing ends the second lap, so a lap count above totalLaps
    // goes with a finished race.
    d.Drive(L / d.speed);
    EXPECT_EQ(car.lap, 3);
    EXPECT_TRUE(car.finishedRace);
    f.world.StepFrames(2);
    EXPECT_EQ(RaceFixture::Tracker(car).raceCompletion, 100);
}

TEST(ProgressTracker, DrivingBackwardsLowersProgress) {
    RaceFixture f;
    f.Build(RaceType::Circuit, 3, RaceFixture::Square(100));
    f.circuit->GetRoutePosition(0);
    SceneObject& finish = f.world.CreateObject("Finish");
    Statistics& car = f.AddRacer("Car", f.circuit->GetRoutePosition(50));
    f.Settle();
    Driver d{f, car, finish, 50};
    d.Drive(4);
    const float ahead = RaceFixture::Tracker(car).progressDistance;
    const float completion = RaceFixture::Tracker(car).raceCompletion;
    d.speed = -15;
    d.Drive(3);
    // Back 45 m, from 130 to 85; asking for 30 leaves room for the tracker to lag. The car stays
    // short of the line, so the finish needs no tag.
    EXPECT_LT(RaceFixture::Tracker(car).progressDistance, ahead - 30);
    EXPECT_LT(RaceFixture::Tracker(car).raceCompletion, completion);
}

}  // namespace
}  // namespace racetest

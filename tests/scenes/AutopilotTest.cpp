#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "race/WaypointCircuit.h"
#include "scenes/Autopilot.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// A loop of two long straights joined by chamfered bends, 20 m between the straights' ends.
Vrak::WaypointCircuit& Loop(World& world) {
    SceneObject& path = world.CreateObject("Path");
    auto& circuit = path.AddComponent<Vrak::WaypointCircuit>();
    const Vec3 nodes[] = {{0, 0, 0},    {100, 0, 0},  {120, 0, 20}, {120, 0, 60},
                          {100, 0, 80}, {0, 0, 80},   {-20, 0, 60}, {-20, 0, 20}};
    for (Vec3 at : nodes) {
        SceneObject& node = path.CreateChild("Node");
        node.transform().SetPosition(at);
        circuit.waypointList.items.emplace_back(&node);
    }
    circuit.Awake();
    return circuit;
}

// The sharpest bend of a closed line: the largest turn per metre between the chords to the
// points two either side, the span a car's speed through a bend is planned on.
float SharpestBend(const std::vector<Vec3>& points) {
    const size_t n = points.size();
    float sharpest = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 a = points[i] - points[(i + n - 2) % n], b = points[(i + 2) % n] - points[i];
        const float span = 0.5f * (Magnitude(a) + Magnitude(b));
        sharpest = std::max(sharpest, std::fabs(SignedAngle(a, b, Vector3::up)) * kDeg2Rad / span);
    }
    return sharpest;
}

// The racing line keeps inside the road it is given on either side, straightens the bends
// wherever there is room, and asks only for speeds the brakes can get down to in time.
TEST(AutopilotLine, StaysInsideTheRoadAndEasesTheBends) {
    struct Case {
        const char* name;
        float left, right;  // free road either side of the path
    };
    const Case cases[] = {{"no room", 0, 0}, {"room both sides", 6, 6}, {"room on one side only", 0, 6}};
    constexpr float kGrip = 10, kBraking = 7, kTop = 25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tolvan::testing::TestWorld world;
        Vrak::WaypointCircuit& path = Loop(world);
        struct Probe {
            Vec3 at, side;
        };
        std::vector<Probe> probes;
        const auto room = [&](Vec3 at, Vec3 side, float& left, float& right) {
            probes.push_back({at, side});
            left = c.left;
            right = c.right;
        };
        const scenes::Autopilot::Line line = scenes::Autopilot::BuildLine(path, kGrip, kBraking, kTop, room);
        ASSERT_GT(line.points.size(), 16u);
        ASSERT_EQ(line.speeds.size(), line.points.size());
        EXPECT_NEAR(line.step * static_cast<float>(line.points.size()), path.Length, 1e-2f) << "one lap";

        std::vector<Vec3> centre;
        for (size_t i = 0; i < line.points.size(); ++i) {
            const Vec3 on = path.GetRoutePosition(line.step * static_cast<float>(i));
            centre.push_back(on);
            const Vec3 off = line.points[i] - on;
            // The side the room callback was asked about at this point of the path.
            const auto probe = std::find_if(probes.rbegin(), probes.rend(),
                                            [&](const Probe& p) { return Distance(p.at, on) < 1e-3f; });
            ASSERT_NE(probe, probes.rend()) << "point " << i << " was never measured";
            const float sideways = Dot(off, probe->side);
            EXPECT_GE(sideways, -c.left - 1e-3f) << "point " << i;
            EXPECT_LE(sideways, c.right + 1e-3f) << "point " << i;
            EXPECT_NEAR(Magnitude(off), std::fabs(sideways), 1e-3f) << "point " << i << " moves across the road only";
        }
        if (c.left + c.right > 0) {
            EXPECT_LT(SharpestBend(line.points), 0.8f * SharpestBend(centre)) << "the room straightens the bends";
        }

        const size_t n = line.points.size();
        for (size_t i = 0; i < n; ++i) {
            const float d = Distance(line.points[i], line.points[(i + 1) % n]);
            const float next = line.speeds[(i + 1) % n];
            EXPECT_LE(line.speeds[i], kTop + 1e-3f) << "point " << i;
            EXPECT_LE(line.speeds[i], std::sqrt(next * next + 2 * kBraking * d) + 1e-3f)
                << "point " << i << ": braking cannot make the next point";
        }
        const auto [slowest, fastest] = std::minmax_element(line.speeds.begin(), line.speeds.end());
        EXPECT_FLOAT_EQ(*fastest, kTop) << "the straights run at the top speed";
        EXPECT_LT(*slowest, 0.7f * kTop) << "the bends slow the car";
        // Between the points the line and its speeds follow on smoothly, across the lap's end too.
        EXPECT_NEAR(Distance(line.At(path.Length), line.points[0]), 0, 1e-3f);
        EXPECT_NEAR(line.SpeedAt(-0.5f * line.step), 0.5f * (line.speeds[0] + line.speeds[n - 1]), 1e-3f);
    }
}

}  // namespace

// ---- On a shipped track

#include "common/Keys.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "race/PlayerControl.h"
#include "race/RaceManager.h"
#include "scenes/SceneCatalog.h"

namespace {

// With --autopilot the autopilot drives, and the player's Escape still pauses the race.
TEST(AutopilotOnATrack, EscapeStillPausesTheRace) {
    Log::SetQuiet(true);
    Resources::Initialise();
    scenes::RegisterAll();
    Input::state().Reset();
    tolvan::testing::TestWorld world(1.0f / 60.0f);
    world.System<scenes::AutopilotDriver>();
    Vrak::Keys::Set(Vrak::Keys::kRaceType, Vrak::RaceType::Circuit);
    Vrak::Keys::Set(Vrak::Keys::kLaps, 1);
    world.LoadSceneNow("Ovalis");
    Vrak::RaceManager* race = nullptr;
    for (int i = 0; i < 60 * 15 && !(race && race->raceStarted); ++i) {
        world.StepFrame();
        race = Vrak::RaceManager::instance.get();
    }
    ASSERT_TRUE(race && race->raceStarted);
    world.StepSeconds(1);
    auto* control = race->_PlayerCar->GetComponent<Vrak::PlayerControl>();
    ASSERT_TRUE(control && control->isActiveAndEnabled());
    EXPECT_FALSE(control->sendsDrivingInputs) << "the autopilot drives";
    Input::state().PressKey(KeyCode::Escape);
    world.StepFrame();
    Input::state().ReleaseKey(KeyCode::Escape);
    world.StepFrames(2);
    EXPECT_EQ(race->_raceState, Vrak::RaceState::Paused);
    Input::state().Reset();
    Log::SetQuiet(false);
}

}  // namespace

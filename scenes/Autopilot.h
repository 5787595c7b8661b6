#pragma once
// Drives the player's car along the track's racing line, so a headless race finishes
// without a person at the wheel; outside a race it drives round a loop of points. Not part
// of the game proper: a tool of the command line.
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace Vrak {
class WaypointCircuit;
}
namespace tolvan {
class VehicleController;
}

namespace tolvan::scenes {

class Autopilot : public Component {
public:
    float aimAhead = 8;          // metres of the line ahead the steering aims at, at a standstill
    float aimAheadTime = 0.35f;  // plus this many seconds of travel
    float steerGain = 1.8f;      // times the geometric steering angle: the tyres slip, so the car turns less
    float cornerGrip = 12.5f;    // m/s² of sideways acceleration trusted through a bend
    float straightSpeed = 220;   // km/h cap where the way ahead is straight
    float braking = 7;           // m/s² the car is trusted to slow down by
    float wheelSlip = 0.3f;      // driven-wheel spin held under throttle and wheel lock under braking
    float slideSlip = 0.3f;      // rear slip angle (radians) above which the throttle eases

    float wallMargin = 2.5f;     // metres the line keeps from the walls, measured from the car's centre

    float stuckSeconds = 2;      // this long below walking pace counts as stuck
    float reverseSeconds = 1.5f; // then it backs out, steering the other way

    std::vector<Vec3> loop;      // driven in order, round and round, when there is no race marker
    float reachedDistance = 12;  // metres from a loop point at which the next one is taken
    float loopCornerSpeed = 45;  // km/h where the loop turns sharply

    // A way to follow in place of the loop (the laser race's guide line): the corners from
    // the car to its target. A target with a circle is driven round on the handbrake once the
    // car is inside it, so the car keeps drifting there.
    struct Guide {
        std::vector<Vec3> corners;
        Vec3 circleCentre{0};
        float circleRadius = 0;  // 0: no circle, drive through
    };
    std::function<bool(Guide&)> guide;  // false: nothing to follow this step
    float circleSpeed = 60;              // km/h the throttle holds while circling
    float circleEntrySpeed = 70;         // km/h a circle is driven into: the slide lives on that pace

    void Start() override;  // takes the wheel from the player's input
    void FixedUpdate() override;

    // The racing line: one lap of points a fixed step apart along the track's path, each moved
    // sideways within the road so the line bends as little as the walls allow, and the speed
    // (m/s) each point can be taken at.
    struct Line {
        float step = 0;
        std::vector<Vec3> points;
        std::vector<float> speeds;
        Vec3 At(float along) const;
        float SpeedAt(float along) const;
    };
    // Builds the line for a path; `room` gives the free road (metres) on each side of a path point.
    static Line BuildLine(Vrak::WaypointCircuit& path, float grip, float braking, float topSpeed,
                          const std::function<void(Vec3 at, Vec3 side, float& left, float& right)>& room);
    const Line& line() const { return line_; }

private:
    void FitLine();
    bool LoopTarget(Vec3& at, Vec3& ahead);
    void PutBackOnTrack();
    // The point of the guide's corners `reach` metres on from the car, and the speed (km/h)
    // the next corner allows from here.
    Vec3 GuideAim(const Guide& g, float reach, float& cornerSpeed) const;
    void Circle(VehicleController& car, const Guide& g, float dt);
    bool handbrakeHeld_ = true;
    int orbitSide_ = 0;  // +1 clockwise, -1 the other way; 0 until a circle is entered
    // Gas and brake toward the wanted speed (km/h), eased on the wheels' slip.
    void Pedals(VehicleController& car, float wanted, float dt);
    Line line_;
    bool lineFitted_ = false;
    float throttle_ = 1;  // the share of full throttle that keeps the driven wheels gripping
    float brake_ = 1;     // the share of full brake that keeps the wheels rolling
    float slowFor_ = 0;
    float reversingFor_ = 0;
    float sinceReverse_ = 1e9f;  // stuck again soon after backing out: put the car back on the track
    size_t next_ = 0;            // the loop's point driven to
    bool loopStarted_ = false;
};

// For runs given --autopilot that go through the game's own screens: each race's player car
// gets the autopilot once spawned, and a grid that waits for its start button is started a
// second after the race session appears, as a player would press it (offline: online the
// room's master starts the race).
class AutopilotDriver : public WorldSystem {
public:
    explicit AutopilotDriver(World& world) : world_(world) {}
    void FrameEnd() override;

private:
    World& world_;
    Ref<SceneObject> fitted_;
    uint64_t session_ = 0;  // the instance id of the race session last seen
    double sessionSince_ = 0;
    bool started_ = false;
};

}  // namespace tolvan::scenes

#pragma once
// Follows a racer along the track's curve: distance driven, the progress marker kept
// ahead of the car, and the race completion that orders the standings.
#include "common/Platform.h"
#include "race/WaypointCircuit.h"

namespace Vrak {

class Statistics;

class ProgressTracker : public Component {
public:
    Ref<WaypointCircuit> circuit;
    float lookAheadForTargetOffset = 20;  // metres
    float lookAheadForTargetFactor = 0.1f;  // seconds
    float lookAheadForSpeedOffset = 20;
    float lookAheadForSpeedFactor = 0.5f;
    Ref<SceneObject> target;  // the progress marker
    Ref<Statistics> _statistics;
    float progressDistance = 0;  // metres over all laps, not wrapped
    float raceCompletion = 0;  // percent, two decimals
    Vec3 lastPosition{0, 0, 0};
    float speed = 0;  // metres per second, smoothed
    WaypointCircuit::RoutePoint progressPoint;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine TrackProgress();
    void Tick(float elapsed);
    bool racing_ = false;  // a race session was there at creation
    bool reportedNoCurve_ = false;
};

}  // namespace Vrak

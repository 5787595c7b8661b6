/*
 * Estimates how far a racer has driven by nudging a distance along the circuit's curve until the
 * curve point there lies level with the car. Awake creates the marker and finds the curve, Start
 * launches the coroutine, and each Tick updates the speed, places the marker ahead, corrects the
 * distance and derives the completion from it. Without a race manager at creation nothing is
 * ticked.
 */
#include "race/ProgressTracker.h"

#include <algorithm>
#include <cmath>

#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace Vrak {

namespace {
constexpr float kTick = 0.0333f;
}

void ProgressTracker::Awake() {
    SceneObject& marker = gameObject().world().CreateObject("pt", gameObject().scene());
    target = &marker;

    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    racing_ = true;
    if (SceneObject* container = (race->isReverse ? race->pathContainerReverse : race->pathContainer).get())
        circuit = container->GetComponent<WaypointCircuit>();
    _statistics = GetComponent<Statistics>();
    if (Statistics* stats = _statistics.get()) stats->target = &marker;
}

void ProgressTracker::Start() {
    if (!racing_ || !RaceManager::instance) return;
    if (SceneObject* marker = target.get())
        marker->SetName((_statistics ? _statistics->racerDetails.racerName : std::string()) + " Progress Tracker");
    StartCoroutine(TrackProgress());
}

void ProgressTracker::OnDestroy() {
    // The marker was created as its own world object, not as a part of the car, so it is removed
    // here.
    if (SceneObject* marker = target.get()) Destroy(*marker);
}

Routine ProgressTracker::TrackProgress() {
    World& world = gameObject().world();
    double last = world.timeAsDouble();
    co_await Wait(kTick);
    for (;;) {
        double now = world.timeAsDouble();
        Tick(static_cast<float>(now - last));
        last = now;
        co_await Wait(kTick);
    }
}

void ProgressTracker::Tick(float elapsed) {
    const Vec3 carPosition = transform().position();
    // The distance is that of the time since the last tick, so the estimate holds at any frame rate.
    if (elapsed > 0) speed = Lerp(speed, Distance(lastPosition, carPosition) / elapsed, std::min(elapsed, 1.0f));

    Statistics* stats = _statistics.get();
    SceneObject* marker = target.get();
    WaypointCircuit* curve = circuit.get();
    if (!curve || !curve->HasCurve()) {
        // No track to follow: the marker stays on the car and the completion does not move.
        if (!reportedNoCurve_) {
            reportedNoCurve_ = true;
            Log::Warningf("{}: the race path has fewer than two distinct nodes; progress is not tracked",
                          gameObject().name());
        }
        if (marker) marker->transform().SetPositionAndRotation(carPosition, transform().rotation());
        lastPosition = carPosition;
        if (stats && stats->finishedRace) raceCompletion = 100;
        return;
    }

    if (marker) {
        // With the default settings, at 30 m/s the marker sits 23 m beyond progressDistance and
        // faces along the track direction found 35 m beyond it.
        marker->transform().SetPosition(
            curve->GetRoutePoint(progressDistance + lookAheadForTargetOffset + lookAheadForTargetFactor * speed).position);
        marker->transform().SetRotation(LookRotation(
            curve->GetRoutePoint(progressDistance + lookAheadForSpeedOffset + lookAheadForSpeedFactor * speed).direction,
            Vector3::up));
    }

    progressPoint = curve->GetRoutePoint(progressDistance);
    const Vec3 delta = progressPoint.position - carPosition;
    const float along = Dot(delta, progressPoint.direction);
    // Negative means the car has passed the point, so the distance grows by half the gap: 4 m past
    // adds 2 m, and later ticks close the rest. From 0 to 1 nothing moves.
    if (along < 0) progressDistance += Magnitude(delta) * 0.5f;
    if (along > 1) progressDistance -= Magnitude(delta) * 0.5f;
    lastPosition = carPosition;

    double completion = raceCompletion;
    if (stats && stats->finishedRace) {
        completion = 100;
    } else if (stats && stats->knockedOut) {
        completion = raceCompletion;
    } else {
        RaceManager* race = RaceManager::instance.get();
        // The distance spans all laps: 500 m into a 2-lap race on a 1000 m curve is 25 %.
        const int laps = race ? std::max(1, race->totalLaps) : 1;
        // Scaled before the division, so that a share like 12.125 % comes out exact.
        completion = static_cast<double>(progressDistance) * 100.0 / (static_cast<double>(curve->Length) * laps);
    }
    raceCompletion = static_cast<float>(std::nearbyint(completion * 100.0) / 100.0);
}

}  // namespace Vrak

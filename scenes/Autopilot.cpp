#include "scenes/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "race/PlayerControl.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"
#include "online/LazerRaceManager.h"
#include "scenes/LazerRaceRun.h"

namespace tolvan::scenes {

namespace {
constexpr float kWheelbase = 2.6f;  // metres; only shapes how hard the steering turns in
constexpr float kStep = 4;           // metres between the points of the racing line
constexpr float kLineReach = 20;     // metres the line may move off the path at most
// The rear slip angles (radians) between which the circling keeps the tail: the handbrake
// is pulled below the first and let go above the second.
constexpr float kCircleSlipLow = 0.4f, kCircleSlipHigh = 0.6f;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// The largest slip of the car's wheels: spin (driving) or lock (braking).
float WheelSpin(const VehicleController& car, bool braking) {
    float slip = 0;
    const auto ws = car.wheels();
    for (size_t i = 0; i < ws.size(); ++i) {
        WheelHit hit;
        const bool front = i < 2;
        const bool driven = car.driveType == VehicleController::DriveType::AWD ||
                            front == (car.driveType == VehicleController::DriveType::FWD);
        if (!ws[i] || !ws[i]->collider() || !ws[i]->collider()->GetGroundHit(hit)) continue;
        if (braking && true) slip = std::max(slip, hit.forwardSlip);
        else if (driven) slip = std::max(slip, -hit.forwardSlip);
    }
    return slip;
}
}  // namespace

void Autopilot::Start() {
    // The autopilot drives; the player's keys still pause (Escape) and respawn (Return).
    if (auto* input = GetComponent<Vrak::PlayerControl>()) input->sendsDrivingInputs = false;
    // A drift set-up slides: take the corners slower so the racing line holds.
    if (auto* race = Vrak::RaceManager::instance.get(); race && race->_raceType == Vrak::RaceType::Drift) {
        cornerGrip *= 0.6f;
        straightSpeed *= 0.7f;
    }
}

void Autopilot::FixedUpdate() {
    auto* car = GetComponent<VehicleController>();
    auto* stats = GetComponent<Vrak::Statistics>();
    if (!car) return;
    const bool racing_line = stats && stats->target;
    Guide g;
    const bool guided = !racing_line && guide && guide(g) && g.corners.size() >= 2;
    Vec3 loopAt{0}, loopAhead{0};
    if (!racing_line && !guided && !LoopTarget(loopAt, loopAhead)) return;
    Transform& me = transform();
    const Vec3 position = me.position();
    const Vec3 forward = Flat(me.forward());
    if (SqrMagnitude(forward) < 0.01f) return;
    const float speed = car->speed;
    const float metresPerSecond = speed / 3.6f;
    float guideCornerSpeed = 1e9f;
    if (guided) {
        if (g.circleRadius > 0 && Magnitude(Flat(position - g.circleCentre)) < g.circleRadius && reversingFor_ <= 0) {
            Circle(*car, g, Time::fixedDeltaTime());
            return;
        }
        orbitSide_ = 0;
        loopAt = GuideAim(g, aimAhead + aimAheadTime * metresPerSecond, guideCornerSpeed);
    }

    // Where the car is along the line (the tracker's distance trails the car a little), and
    // the point of the line it aims at.
    auto* tracker = GetComponent<Vrak::ProgressTracker>();
    Vrak::WaypointCircuit* line =
        racing_line && tracker && tracker->circuit && tracker->circuit->HasCurve() ? tracker->circuit.get() : nullptr;
    float along = 0;
    Vec3 aim = racing_line ? stats->target->transform().position() : loopAt;
    if (line) {
        if (!lineFitted_) FitLine();
        const auto here = line->GetRoutePoint(tracker->progressDistance);
        along = tracker->progressDistance + Dot(Flat(position - here.position), Flat(here.direction));
        const float ahead = along + aimAhead + aimAheadTime * metresPerSecond;
        aim = line_.points.empty() ? line->GetRoutePoint(ahead).position : line_.At(ahead);
    }
    const Vec3 toAim = Flat(aim - position);
    if (SqrMagnitude(toAim) < 0.01f) return;
    const float heading = SignedAngle(forward, toAim, Vector3::up);
    const float dt = Time::fixedDeltaTime();
    // Pure pursuit: the front-wheel angle whose arc runs through the aim point.
    const float arc = std::atan2(2 * kWheelbase * std::sin(heading * kDeg2Rad), Magnitude(toAim)) * kRad2Deg;
    const float lock = std::max(car->steerLimit(), 1.0f);

    if (reversingFor_ > 0) {
        reversingFor_ -= dt;
        car->steerInput = heading > 0 ? -1.0f : 1.0f;
        car->gasInput = 0;
        car->brakeInput = 1;  // the brake pedal reverses a stopped car
        car->handbrakeInput = 0;
        car->boostInput = 0;
        return;
    }
    const bool racing = car->canControl && !car->NGear;
    sinceReverse_ += dt;
    slowFor_ = racing && std::fabs(speed) < 4 ? slowFor_ + dt : 0;
    if (slowFor_ > stuckSeconds) {
        slowFor_ = 0;
        if (sinceReverse_ < 8) {
            PutBackOnTrack();
            sinceReverse_ = 1e9f;
        } else {
            reversingFor_ = reverseSeconds;
            sinceReverse_ = 0;
        }
        return;
    }
    // Facing far off the line (after a spin), turn at full lock.
    car->steerInput = std::fabs(heading) > 60 ? (heading > 0 ? 1.0f : -1.0f) : std::clamp(steerGain * arc / lock, -1.0f, 1.0f);

    float wanted = std::min(straightSpeed, car->maxspeed);
    if (!line_.speeds.empty()) wanted = std::min(wanted, 3.6f * std::min(line_.SpeedAt(along), line_.SpeedAt(along + 4)));
    if (!racing_line) wanted = std::min(wanted, Lerp(wanted, loopCornerSpeed, std::clamp(std::fabs(heading) / 45, 0.0f, 1.0f)));
    if (guided) wanted = std::min(wanted, guideCornerSpeed);
    // Pointing away from the line: slow to what the car can turn back at.
    wanted = std::min(wanted, Lerp(wanted, 40.0f, std::clamp((std::fabs(heading) - 20) / 40, 0.0f, 1.0f)));
    Pedals(*car, wanted, dt);
    car->handbrakeInput = 0;
    // Nitrous where the car points down a straight it can still speed up on.
    car->boostInput = racing && std::fabs(heading) < 6 && speed + 30 < wanted ? 1.0f : 0.0f;
}

void Autopilot::Pedals(VehicleController& car, float wanted, float dt) {
    const float speed = car.speed;
    // Own traction control and anti-lock: the pedal share follows the wheels' slip, so the
    // tyres work near their peak grip instead of spinning or skidding on the slide.
    throttle_ = std::clamp(throttle_ + dt * 8 * (wheelSlip - WheelSpin(car, false)), 0.1f, 1.0f);
    brake_ = car.brakeInput > 0 ? std::clamp(brake_ + dt * 8 * (wheelSlip - WheelSpin(car, true)), 0.1f, 1.0f)
                                : std::min(1.0f, brake_ + dt * 2);
    // A sliding rear takes the throttle off until it grips again.
    const float slide = car.RearSidewaysSlip();
    const float ease = 1 - std::clamp((slide - slideSlip) / slideSlip, 0.0f, 0.9f);
    if (speed > wanted + 3) {
        car.gasInput = 0;
        car.brakeInput = brake_;
    } else if (speed > wanted) {
        car.gasInput = 0;
        car.brakeInput = 0;
    } else {
        car.gasInput = throttle_ * ease;
        car.brakeInput = 0;
    }
}

Vec3 Autopilot::Line::At(float along) const {
    const int n = static_cast<int>(points.size());
    const float x = along / step;
    const float base = std::floor(x);
    const int i = ((static_cast<int>(base) % n) + n) % n;
    return Lerp(points[static_cast<size_t>(i)], points[static_cast<size_t>((i + 1) % n)], x - base);
}

float Autopilot::Line::SpeedAt(float along) const {
    const int n = static_cast<int>(speeds.size());
    const float x = along / step;
    const float base = std::floor(x);
    const int i = ((static_cast<int>(base) % n) + n) % n;
    return Lerp(speeds[static_cast<size_t>(i)], speeds[static_cast<size_t>((i + 1) % n)], x - base);
}

Autopilot::Line Autopilot::BuildLine(Vrak::WaypointCircuit& path, float grip, float braking, float topSpeed,
                                     const std::function<void(Vec3, Vec3, float&, float&)>& room) {
    Line line;
    path.GetRoutePoint(0);  // the first query measures the lap
    const float length = path.Length;
    std::vector<Vec3> centre, side;
    std::vector<float> low, high, offset;
    std::vector<Vec3> points;
    int n = 0;
    auto at = [&](int i) {
        const auto k = static_cast<size_t>(((i % n) + n) % n);
        return centre[k] + side[k] * offset[k];
    };
    // Coarse to fine: a few points settle the long bends quickly, the finer steps then only
    // refine them. Each pass puts every point where it best evens out the bend with its
    // neighbours (the least summed squared second difference), kept inside the road.
    for (float step : {8 * kStep, 4 * kStep, 2 * kStep, kStep}) {
        const int count = std::max(8, static_cast<int>(length / step));
        std::vector<float> previous = offset;
        const int before = n;
        n = count;
        centre.assign(static_cast<size_t>(n), Vec3(0));
        side.assign(static_cast<size_t>(n), Vec3(0));
        low.assign(static_cast<size_t>(n), 0.0f);
        high.assign(static_cast<size_t>(n), 0.0f);
        offset.assign(static_cast<size_t>(n), 0.0f);
        for (int i = 0; i < n; ++i) {
            const float along = static_cast<float>(i) * length / static_cast<float>(n);
            const auto point = path.GetRoutePoint(along);
            Vec3 ahead = Flat(point.direction);
            ahead = SqrMagnitude(ahead) > 1e-6f ? Normalized(ahead) : Vec3(0, 0, 1);
            const auto k = static_cast<size_t>(i);
            centre[k] = point.position;
            side[k] = Vec3(ahead.z, 0, -ahead.x);
            float left = 0, right = 0;
            room(point.position, side[k], left, right);
            low[k] = -std::max(left, 0.0f);
            high[k] = std::max(right, 0.0f);
            if (before > 0) {
                const float x = along / length * static_cast<float>(before);
                const int j = static_cast<int>(x);
                const float f = x - static_cast<float>(j);
                offset[k] = std::clamp(Lerp(previous[static_cast<size_t>(j % before)], previous[static_cast<size_t>((j + 1) % before)], f),
                                       low[k], high[k]);
            }
        }
        // The points as they stand, each made again as soon as its offset moves, so a pass
        // reads the same values `at` would give without making every point five times.
        points.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) points[static_cast<size_t>(i)] = at(i);
        auto near = [&](int i) -> const Vec3& {  // i within two of the range
            return points[static_cast<size_t>(i < 0 ? i + n : i >= n ? i - n : i)];
        };
        for (int pass = 0; pass < 3000; ++pass) {
            float moved = 0;
            for (int i = 0; i < n; ++i) {
                const Vec3 best = (4.0f * (near(i - 1) + near(i + 1)) - (near(i - 2) + near(i + 2))) / 6.0f;
                const auto k = static_cast<size_t>(i);
                // Only the bend counts, not how evenly the points fall along the line: the point
                // moves until it is level with `best` across the line's own direction.
                const Vec3 chord = Flat(near(i + 1) - near(i - 1));
                const Vec3 across = SqrMagnitude(chord) > 1e-6f ? Normalized(Vec3(chord.z, 0, -chord.x)) : side[k];
                const float facing = Dot(side[k], across);
                const float level = std::fabs(facing) > 0.3f ? Dot(best - centre[k], across) / facing : offset[k];
                const float next = std::clamp(Lerp(offset[k], level, 1.5f), low[k], high[k]);
                moved = std::max(moved, std::fabs(next - offset[k]));
                offset[k] = next;
                points[k] = at(i);
            }
            if (moved < 1e-4f) break;
        }
    }
    line.step = length / static_cast<float>(n);
    line.points.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) line.points[static_cast<size_t>(i)] = at(i);
    // Speeds: what the bend allows at each point, then lowered so that braking at the trusted
    // rate from every point still makes the points after it (twice round, for the wrap).
    line.speeds.assign(static_cast<size_t>(n), topSpeed);
    for (int i = 0; i < n; ++i) {
        const Vec3 a = Flat(at(i) - at(i - 2)), b = Flat(at(i + 2) - at(i));
        const float span = 0.5f * (Magnitude(a) + Magnitude(b));
        if (span < 1e-3f) continue;
        const float curvature = std::fabs(SignedAngle(a, b, Vector3::up)) * kDeg2Rad / span;
        if (curvature > 1e-5f) line.speeds[static_cast<size_t>(i)] = std::min(topSpeed, std::sqrt(grip / curvature));
    }
    for (int round = 0; round < 2; ++round)
        for (int i = n - 1; i >= 0; --i) {
            const auto k = static_cast<size_t>(i), next = static_cast<size_t>((i + 1) % n);
            const float d = Magnitude(Flat(line.points[next] - line.points[k]));
            line.speeds[k] = std::min(line.speeds[k], std::sqrt(line.speeds[next] * line.speeds[next] + 2 * braking * d));
        }
    return line;
}

void Autopilot::FitLine() {
    lineFitted_ = true;
    auto* tracker = GetComponent<Vrak::ProgressTracker>();
    if (!tracker || !tracker->circuit || !tracker->circuit->HasCurve()) return;
    const float margin = wallMargin;
    // The free road either side: the nearest wall (anything without a body of its own) along a ray
    // at bumper height, less the margin.
    auto room = [margin](Vec3 at, Vec3 side, float& left, float& right) {
        auto free = [&](Vec3 direction) {
            float nearest = kLineReach;
            for (const RaycastHit& hit : Physics::RaycastAll(at + Vec3(0, 0.6f, 0), direction, kLineReach,
                                                             Physics::DefaultRaycastLayers,
                                                             QueryTriggerInteraction::Ignore))
                if (!hit.rigidbody) nearest = std::min(nearest, hit.distance);
            return nearest - margin;
        };
        right = free(side);
        left = free(-side);
    };
    line_ = BuildLine(*tracker->circuit, cornerGrip, braking, std::min(straightSpeed, 400.0f) / 3.6f, room);
}

// The loop's next point, taken in turn as the car reaches each; false without a loop.
bool Autopilot::LoopTarget(Vec3& at, Vec3& ahead) {
    if (loop.empty()) return false;
    const Vec3 me = transform().position();
    if (!loopStarted_) {
        // Start at the nearest point that lies ahead.
        loopStarted_ = true;
        float best = 1e30f;
        for (size_t k = 0; k < loop.size(); ++k) {
            const float d = Distance(loop[k], me);
            if (d < best && Dot(loop[k] - me, transform().forward()) > 0) {
                best = d;
                next_ = k;
            }
        }
    }
    if (Magnitude(Flat(loop[next_] - me)) < reachedDistance) next_ = (next_ + 1) % loop.size();
    at = loop[next_];
    ahead = loop[(next_ + 1) % loop.size()] - loop[next_];
    return true;
}

void Autopilot::PutBackOnTrack() {
    auto* stats = GetComponent<Vrak::Statistics>();
    Vec3 at{0}, ahead{0};
    if (stats && stats->target) {
        at = stats->target->transform().position();
        ahead = stats->target->transform().forward();
    } else if (!LoopTarget(at, ahead)) {
        return;
    }
    transform().SetPositionAndRotation(at + Vec3(0, 1, 0), LookRotation(Normalized(Vec3(ahead.x, 0, ahead.z))));
    if (auto* body = GetComponent<Rigidbody>()) {
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
    }
}

Vec3 Autopilot::GuideAim(const Guide& g, float reach, float& cornerSpeed) const {
    const auto& c = g.corners;
    // The corners start where the car stood when the way was found: walk on from there.
    Vec3 aim = c.back();
    float left = reach;
    for (size_t k = 1; k < c.size(); ++k) {
        const float length = Magnitude(Flat(c[k] - c[k - 1]));
        if (length >= left) {
            aim = c[k - 1] + (c[k] - c[k - 1]) * (left / std::max(length, 0.01f));
            break;
        }
        left -= length;
    }
    // The next corner's turn, taken at what a bend of that angle allows, braked for from here.
    cornerSpeed = 1e9f;
    const Vec3 me = transform().position();
    for (size_t k = 1; k + 1 < c.size(); ++k) {
        const Vec3 in = Flat(c[k] - c[k - 1]), out = Flat(c[k + 1] - c[k]);
        if (SqrMagnitude(in) < 1 || SqrMagnitude(out) < 1) continue;
        const float turn = std::fabs(SignedAngle(in, out, Vector3::up));
        const float at = Lerp(straightSpeed, loopCornerSpeed, std::clamp(turn / 90, 0.0f, 1.0f)) / 3.6f;
        const float distance = Magnitude(Flat(c[k] - me));
        cornerSpeed = std::min(cornerSpeed, 3.6f * std::sqrt(at * at + 2 * braking * distance));
        if (distance > 150) break;
    }
    // The target itself (a pad) is driven into at circling speed, gently braked for: a car
    // running round it too fast would never get inside.
    if (g.circleRadius > 0) {
        const float distance = std::max(0.0f, Magnitude(Flat(c.back() - me)) - g.circleRadius);
        const float at = circleEntrySpeed / 3.6f;
        cornerSpeed = std::min(cornerSpeed, 3.6f * std::sqrt(at * at + braking * distance * 0.5f));
    }
    return aim;
}

void Autopilot::Circle(VehicleController& car, const Guide& g, float dt) {
    const Vec3 out = Flat(transform().position() - g.circleCentre);
    if (orbitSide_ == 0) orbitSide_ = Cross(out, Flat(transform().forward())).y >= 0 ? 1 : -1;
    // Half lock round the centre, the handbrake pulled whenever the tail starts to grip and
    // let go once it slides well (let go, the throttle brings the pace back): the rear
    // keeps sliding the whole way round.
    const float slip = car.RearSidewaysSlip();
    if (slip < kCircleSlipLow) handbrakeHeld_ = true;
    else if (slip > kCircleSlipHigh) handbrakeHeld_ = false;
    car.handbrakeInput = handbrakeHeld_ ? 1.0f : 0.0f;
    car.steerInput = 0.5f * static_cast<float>(orbitSide_);
    const float speed = std::fabs(car.speed);
    car.gasInput = speed < circleSpeed ? 1.0f : 0.6f;
    car.brakeInput = 0;
    car.boostInput = 0;
    slowFor_ = car.canControl && !car.NGear && speed < 4 ? slowFor_ + dt : 0;
    if (slowFor_ > stuckSeconds) {
        slowFor_ = 0;
        reversingFor_ = reverseSeconds;
    }
}

void AutopilotDriver::FrameEnd() {
    auto* session = Vrak::RaceManager::instance.get();
    if (!session) {
        // The laser race has no race session: its car follows the guide line.
        auto* laser = world_.FindObjectOfType<LazerRaceManager>();
        if (laser && laser->PlayerCar && fitted_ != laser->PlayerCar) {
            FitLazerRacePilot(*laser->PlayerCar, *laser);
            fitted_ = laser->PlayerCar;
        }
        return;
    }
    if (session->instanceId() != session_) {
        session_ = session->instanceId();
        sessionSince_ = world_.unscaledTime();
        started_ = false;
    }
    if (session->_PlayerCar && fitted_ != session->_PlayerCar) {
        if (!session->_PlayerCar->GetComponent<Autopilot>()) session->_PlayerCar->AddComponent<Autopilot>();
        fitted_ = session->_PlayerCar;
    }
    // Online only the master's signal starts the race, for every player at once.
    if (!started_ && !session->IsMultiplayer && session->_raceState == Vrak::RaceState::StartingGrid &&
        world_.unscaledTime() - sessionSince_ > 1.0 && Vrak::RaceUI::instance) {
        Vrak::RaceUI::instance->StartCountDown();
        started_ = true;
    }
}

}  // namespace tolvan::scenes


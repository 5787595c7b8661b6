/*
 * Keeps an object's copies on other clients moving with the owner's original. The owner samples
 * its pose and velocity each frame and streams them at sendRate; a copy stores the samples and
 * each frame shows the pose a short delay behind the owner's estimated clock, interpolating
 * between samples or extrapolating past the newest. Which side this is follows the view's
 * ownership and is checked every frame. Both sides must agree on the order of the floats in a
 * sample.
 */
#include "platform/net/NetworkTransformSync.h"

#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/net/NetClient.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace tolvan {

namespace {
// The owner's clock, position, rotation (x, y, z, w), velocity; a car's samples add its
// horn count, so a copy sounds its horn when the owner does even when a sample is lost.
constexpr size_t kSampleFloats = 11;
constexpr size_t kCarSampleFloats = 12;
constexpr size_t kHistory = 32;
// Below this, jitter in arrival times is smoothed: an offset that differs by 0.2 moves the
// estimate by 0.02 for that sample.
constexpr double kClockJump = 0.5;     // seconds: a clock that moved this far is taken as it is
constexpr float kClockFollow = 0.1f;   // share of a clock difference taken per sample

void Put(Bytes& out, float f) {
    uint8_t b[4];
    std::memcpy(b, &f, 4);
    out.insert(out.end(), b, b + 4);
}
// Does no bounds check: the caller must have checked the size of the data first.
float Get(const Bytes& in, size_t i) {
    float f;
    std::memcpy(&f, in.data() + i * 4, 4);
    return f;
}
}  // namespace

void NetworkTransformSync::Start() {
    view_ = GetComponent<NetworkView>();
    body_ = GetComponent<Rigidbody>();
    SetRemote(view_ && !view_->IsMine());
}

double NetworkTransformSync::Now() const { return gameObject().world().unscaledTime(); }

void NetworkTransformSync::SetRemote(bool remote) {
    if (remote == remote_) return;
    remote_ = remote;
    if (Rigidbody* body = body_.get()) {
        if (remote) {
            // Read only on the change to remote, before the body is made kinematic; the early
            // return above keeps a repeated call from saving the forced value. Kinematic keeps
            // physics from moving the copy against the samples.
            wasKinematic_ = body->isKinematic();
            body->SetIsKinematic(true);
        } else {
            body->SetIsKinematic(wasKinematic_);
        }
    }
    // Samples, clock estimate and blend belong to one owner, so a change of side starts afresh;
    // with an empty history the next sample sets the clock offset anew.
    history_.clear();
    correction_ = Vec3(0);
    haveLast_ = false;
    hornSeen_ = -1;
}

void NetworkTransformSync::Update() {
    const float dt = Time::unscaledDeltaTime();
    // A scene object changes hands when the master does.
    SetRemote(view_ && !view_->IsMine());
    if (remote_) Follow(dt);
    else Send(dt);
}

void NetworkTransformSync::Send(float dt) {
    const Transform& t = transform();
    const Vec3 p = t.position();
    Rigidbody* body = body_.get();
    // Worked out every frame, before the rate check, so the velocity sent covers the last frame
    // and not the whole time between sends. Without a body driven by physics it comes from the
    // distance moved.
    if (body && !body->isKinematic()) velocity_ = body->velocity();
    else if (haveLast_ && dt > 0) velocity_ = (p - lastPosition_) / dt;
    lastPosition_ = p;
    haveLast_ = true;
    sinceSend_ += dt;
    if (!view_ || sendRate <= 0 || sinceSend_ < 1.0f / sendRate) return;
    sinceSend_ = 0;
    const Quat q = t.rotation();
    Bytes data;
    data.reserve(kCarSampleFloats * 4);
    // The receiver reads these by index: 0 the clock, 1 to 3 position, 4 to 7 rotation, 8 to 10
    // velocity, and 11 the horn count.
    for (float f : {static_cast<float>(Now()), p.x, p.y, p.z, q.x, q.y, q.z, q.w, velocity_.x, velocity_.y, velocity_.z})
        Put(data, f);
    if (const auto* car = GetComponent<VehicleController>()) Put(data, static_cast<float>(car->hornPresses()));
    view_->SendStream(data);
}

void NetworkTransformSync::FollowHorn(float presses) {
    // Bounds the value before the cast, since converting a float outside int's range is undefined;
    // up to this limit a float still holds whole numbers exactly.
    if (presses < 0 || presses > 1e7f) return;
    const int now = static_cast<int>(presses);
    // The first sample only sets where the count stands: a joiner hears no old honks.
    if (hornSeen_ >= 0 && now > hornSeen_)
        if (auto* car = GetComponent<VehicleController>()) car->PressHorn();
    // Stored even when it is lower, so a count that starts over is followed from there. A step
    // from 3 to 5 sounds the horn once.
    hornSeen_ = now;
}

// Needs at least one sample. Times in the history strictly rise, which the search below relies on.
NetworkTransformSync::Pose3 NetworkTransformSync::Evaluate(double at) const {
    const Sample& newest = history_.back();
    if (at >= newest.time) {
        // The cap stops a copy from running on along its last velocity when samples cease: with a
        // cap of 0.25, a gap of 1 second still moves it only 0.25 seconds' worth.
        const float ahead = static_cast<float>(std::min(at - newest.time, static_cast<double>(maxExtrapolation)));
        return {newest.position + newest.velocity * ahead, newest.rotation, newest.velocity};
    }
    const Sample& oldest = history_.front();
    if (at <= oldest.time) return {oldest.position, oldest.rotation, oldest.velocity};
    size_t i = 1;
    while (history_[i].time < at) ++i;
    const Sample& a = history_[i - 1];
    const Sample& b = history_[i];
    const double span = b.time - a.time;
    // With samples at 10.0 and 10.1, a time of 10.025 gives 0.25, a quarter of the way from a to
    // b.
    const float k = span > 0 ? static_cast<float>((at - a.time) / span) : 1.0f;
    return {Lerp(a.position, b.position, k), Slerp(a.rotation, b.rotation, k), Lerp(a.velocity, b.velocity, k)};
}

void NetworkTransformSync::Follow(float dt) {
    if (history_.empty()) return;
    // Local time plus the offset estimates the owner's clock: at 50 here with an offset of 20 and
    // a delay of 0.1, the pose shown is that of 69.9.
    const Pose3 target = Evaluate(Now() + clockOffset_ - interpolationDelay);
    // Exponential decay, so the blend takes the same time at any frame rate: after correctionTime
    // about 37% of the difference is left.
    if (correctionTime > 0 && dt > 0) correction_ *= std::exp(-dt / correctionTime);
    else correction_ = Vec3(0);
    velocity_ = target.velocity;
    transform().SetPositionAndRotation(target.position + correction_, target.rotation);
}

void NetworkTransformSync::OnStreamReceived(const Bytes& data, const MessageInfo&) {
    if (!remote_ || (data.size() != kSampleFloats * 4 && data.size() != kCarSampleFloats * 4)) return;
    const size_t count = data.size() / 4;
    float f[kCarSampleFloats];
    for (size_t i = 0; i < count; ++i) {
        f[i] = Get(data, i);
        // One NaN or infinity drops the whole sample before any state changes; stored, it would
        // spread through the clock offset and the correction.
        if (!std::isfinite(f[i])) return;
    }
    auto rotation = ReceivedRotation(f[4], f[5], f[6], f[7]);
    if (!rotation) return;
    const Sample sample{f[0], Vec3(f[1], f[2], f[3]), *rotation, Vec3(f[8], f[9], f[10])};
    if (!history_.empty() && sample.time <= history_.back().time) return;  // late or repeated: newer ones are here
    // Only after the check for late samples, so an old count cannot set the horn back and make the
    // next sample sound it again.
    if (count == kCarSampleFloats) FollowHorn(f[11]);

    const double now = Now();
    const double offset = sample.time - now;
    const bool first = history_.empty();
    if (first || std::fabs(offset - clockOffset_) > kClockJump) clockOffset_ = offset;
    else clockOffset_ += (offset - clockOffset_) * kClockFollow;

    // What the copy shows now should not jump because a sample came: the difference is blended out.
    const double at = now + clockOffset_ - interpolationDelay;
    const Vec3 before = first ? transform().position() : Evaluate(at).position + correction_;
    history_.push_back(sample);
    while (history_.size() > kHistory) history_.pop_front();
    const Vec3 after = Evaluate(at).position;
    // Both poses are taken at the same time, before and after adding the sample, so their
    // difference is the jump it would cause. Beyond snapDistance the copy jumps at once, as a
    // teleport should not be seen as a glide.
    correction_ = first || Magnitude(before - after) > snapDistance ? Vec3(0) : before - after;
    if (first) transform().SetPositionAndRotation(sample.position, sample.rotation);
    ++samples_;
}

}  // namespace tolvan

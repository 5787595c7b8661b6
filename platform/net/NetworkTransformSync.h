#pragma once
// Keeps an object's motion the same on every client. The owner streams its pose and
// velocity on the unreliable channel several times a second, each sample stamped with the
// owner's clock. Every other copy is moved by those samples alone: its rigid body turns
// kinematic, and it shows the owner's motion a short delay behind, interpolated between
// the samples around that moment, extrapolated for a bounded time when they stop, and
// snapped when it is far off.
#include <deque>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/net/NetworkView.h"

namespace tolvan {

class Rigidbody;

class NetworkTransformSync : public Component, public NetworkStreamReceiver {
public:
    float sendRate = 15.0f;             // samples per second from the owner
    float interpolationDelay = 0.1f;    // seconds a copy shows the owner behind its newest sample
    float maxExtrapolation = 0.25f;     // seconds a copy runs on past its newest sample
    float snapDistance = 10.0f;         // metres of error at which a copy jumps instead of blending
    float correctionTime = 0.1f;        // seconds over which a smaller error is blended out

    void Start() override;
    void Update() override;
    void OnStreamReceived(const Bytes& data, const MessageInfo& info) override;

    // True while this copy follows another player's samples instead of its own physics.
    bool drivenRemotely() const { return remote_; }
    Vec3 velocity() const { return velocity_; }  // the owner's measured, or the one shown
    int samplesReceived() const { return samples_; }

private:
    struct Sample {
        double time;  // the owner's clock
        Vec3 position;
        Quat rotation;
        Vec3 velocity;
    };
    struct Pose3 {
        Vec3 position;
        Quat rotation;
        Vec3 velocity;
    };

    void Send(float dt);
    void Follow(float dt);
    void SetRemote(bool remote);
    void FollowHorn(float presses);
    Pose3 Evaluate(double at) const;
    double Now() const;

    Ref<NetworkView> view_;
    Ref<Rigidbody> body_;
    bool remote_ = false;
    int hornSeen_ = -1;  // the owner's horn count in the last sample
    bool wasKinematic_ = false;
    float sinceSend_ = 0;
    Vec3 lastPosition_{0};
    bool haveLast_ = false;
    Vec3 velocity_{0};

    std::deque<Sample> history_;  // oldest first
    double clockOffset_ = 0;     // owner's clock minus ours, as the samples say
    Vec3 correction_{0};         // error still to blend out
    int samples_ = 0;
};

}  // namespace tolvan

#pragma once
// Keeps a car's motion the same on every client: the owner streams its pose and velocity
// on the unreliable channel several times a second, and the other copies move toward
// where the last sample says the car is now, snapping when they fall far behind.
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/net/NetworkView.h"

namespace tolvan {

class NetworkTransformSync : public Component, public NetworkStreamReceiver {
public:
    float sendRate = 15.0f;          // samples per second from the owner
    float smoothing = 12.0f;         // how fast a copy closes the gap, per second
    float maxExtrapolation = 0.5f;   // seconds a copy runs on from its last sample
    float snapDistance = 15.0f;      // metres behind at which a copy jumps

    void Start() override;
    void Update() override;
    void OnStreamReceived(const Bytes& data, const MessageInfo& info) override;

    Vec3 velocity() const { return velocity_; }  // the owner's measured, or the last received
    int samplesReceived() const { return samples_; }

private:
    Ref<NetworkView> view_;
    float sinceSend_ = 0;
    Vec3 lastPosition_{0};
    bool haveLast_ = false;
    Vec3 velocity_{0};
    // the latest sample
    Vec3 samplePosition_{0};
    Quat sampleRotation_{1, 0, 0, 0};
    double sampleTime_ = -1;      // server time it was taken
    float sampleAge_ = 0;         // seconds since it arrived
    int samples_ = 0;
};

}  // namespace tolvan

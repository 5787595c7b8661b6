#include "platform/net/NetworkTransformSync.h"

#include <cmath>
#include <cstring>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace tolvan {

namespace {
constexpr size_t kSampleFloats = 10;  // position, rotation (x, y, z, w), velocity

void Put(Bytes& out, float f) {
    uint8_t b[4];
    std::memcpy(b, &f, 4);
    out.insert(out.end(), b, b + 4);
}
float Get(const Bytes& in, size_t i) {
    float f;
    std::memcpy(&f, in.data() + i * 4, 4);
    return f;
}
}  // namespace

void NetworkTransformSync::Start() { view_ = GetComponent<NetworkView>(); }

void NetworkTransformSync::Update() {
    float dt = Time::unscaledDeltaTime();
    Transform& t = transform();
    if (!view_ || view_->IsMine()) {
        Vec3 p = t.position();
        if (haveLast_ && dt > 0) velocity_ = (p - lastPosition_) / dt;
        lastPosition_ = p;
        haveLast_ = true;
        sinceSend_ += dt;
        if (view_ && sendRate > 0 && sinceSend_ >= 1.0f / sendRate) {
            sinceSend_ = 0;
            Quat q = t.rotation();
            Bytes data;
            data.reserve(kSampleFloats * 4);
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, velocity_.x, velocity_.y, velocity_.z}) Put(data, f);
            view_->SendStream(data);
        }
        return;
    }
    if (samples_ == 0) return;
    sampleAge_ += dt;
    Vec3 target = samplePosition_ + velocity_ * std::min(sampleAge_, maxExtrapolation);
    Vec3 p = t.position();
    if (glm::length(target - p) > snapDistance) {
        t.SetPositionAndRotation(target, sampleRotation_);
        return;
    }
    float k = 1.0f - std::exp(-smoothing * dt);
    t.SetPositionAndRotation(p + (target - p) * k, Slerp(t.rotation(), sampleRotation_, k));
}

void NetworkTransformSync::OnStreamReceived(const Bytes& data, const MessageInfo& info) {
    if (data.size() != kSampleFloats * 4) return;
    if (info.timestamp < sampleTime_) return;  // an older sample overtaken on the way
    float f[kSampleFloats];
    for (size_t i = 0; i < kSampleFloats; ++i) {
        f[i] = Get(data, i);
        if (!std::isfinite(f[i])) return;
    }
    Quat q(f[6], f[3], f[4], f[5]);
    if (glm::length(q) < 0.5f) return;
    samplePosition_ = Vec3(f[0], f[1], f[2]);
    sampleRotation_ = glm::normalize(q);
    velocity_ = Vec3(f[7], f[8], f[9]);
    sampleTime_ = info.timestamp;
    sampleAge_ = 0;
    if (samples_++ == 0) transform().SetPositionAndRotation(samplePosition_, sampleRotation_);
}

}  // namespace tolvan

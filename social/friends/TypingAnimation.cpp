#include "social/friends/TypingAnimation.h"

#include <cmath>

#include "platform/engine/World.h"

namespace Corvin {

float TypingAnimation::PingPong(float x, float length) {
    if (length <= 0) return 0;
    const float period = 2 * length;
    float m = std::fmod(x, period);
    if (m < 0) m += period;
    return length - std::fabs(m - length);
}

void TypingAnimation::Start() {
    transform().SetLocalScale({0, 0, 0});
    started_ = true;
    StartCoroutine(AnimateDot());
}

void TypingAnimation::OnEnable() {
    // Hiding the dots stops the delay's routine; shown again, the dot waits its delay anew
    // rather than staying invisible.
    if (started_ && !CanAnimate) StartCoroutine(AnimateDot());
}

tolvan::Routine TypingAnimation::AnimateDot() {
    co_await tolvan::Wait(Delay);
    CanAnimate = true;
}

void TypingAnimation::Update() {
    if (!CanAnimate) return;
    const float s = PingPong((tolvan::Time::time() + Delay) * Speed, MaxScaleValue);
    transform().SetLocalScale({s, s, s});
}

}  // namespace Corvin

#pragma once
// One typing dot: after its delay it pulses in size, so dots with staggered delays ripple.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Corvin {

class TypingAnimation : public tolvan::Component {
public:
    float Delay = 0;
    float Speed = 2;
    float MaxScaleValue = 1;
    bool CanAnimate = false;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    tolvan::Routine AnimateDot();
    // The triangle wave that rises from 0 to length and falls back with period 2 x length.
    static float PingPong(float x, float length);

private:
    bool started_ = false;
};

}  // namespace Corvin

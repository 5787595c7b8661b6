#pragma once
// One typing dot: after its delay it pulses in size, so dots with staggered delays ripple.
#include "platform/engine/Component.h"

namespace Corvin {

class TypingAnimation : public tolvan::Component {
public:
    float Delay = 0;
    float Speed = 2;
    float MaxScaleValue = 1;
    bool CanAnimate = false;

    void Start() override;
    void Update() override;
};

}  // namespace Corvin

#pragma once
// The replay camera's slow drift: while a replay plays it rises by `translation` every
// physics step for `time` seconds, sinks as long, and so on; outside a replay it stays.
#include "platform/core/math.h"
#include "platform/engine/Component.h"

class ReplayCamMoving : public tolvan::Component {
public:
    tolvan::Vec3 translation{0, 0.01f, 0};
    float time = 5;
    bool up = true;

    void FixedUpdate() override;
    // Routines outlive a disabled component: stop the flip so a later one is the only one.
    void OnDisable() override;

private:
    static bool ReplayPlaying();
    tolvan::Routine Flip();
    bool flipping_ = false;
    tolvan::RoutineHandle flip_;
};

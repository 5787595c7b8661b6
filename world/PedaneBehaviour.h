#pragma once
// A moving platform: rises for `time` seconds, may rest at the top, sinks for `time`
// seconds, may rest at the bottom, and again. It moves by `translation` every physics step
// in its own axes while not `Paused`; one that starts with `up` off begins going down.
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

class PedaneBehaviour : public tolvan::Component {
public:
    tolvan::Vec3 translation{0, 0.01f, 0};
    float time = 5;
    bool up = true;
    bool Paused = false;
    float PauseTimeUP = 1;
    float PauseTimeDown = 2;
    bool UsePauseUP = false;
    bool UsePauseDown = true;

    void Start() override { StartCoroutine(Cycle()); }
    void FixedUpdate() override {
        if (!Paused) transform().Translate(up ? translation : -translation, tolvan::Space::Self);
    }

    tolvan::Routine Cycle() {
        bool rising = up;
        for (;;) {
            co_await tolvan::Wait(time);
            up = !rising;
            if (rising ? UsePauseUP : UsePauseDown) {
                Paused = true;
                co_await tolvan::Wait(rising ? PauseTimeUP : PauseTimeDown);
                Paused = false;
            }
            rising = !rising;
        }
    }
};

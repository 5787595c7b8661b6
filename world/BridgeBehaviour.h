#pragma once
// A lifting bridge: every physics step it turns by `Rotation` (Euler degrees, its own axes),
// the other way while `up` is off, and every `time` seconds it changes direction.
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

class BridgeBehaviour : public tolvan::Component {
public:
    tolvan::Vec3 Rotation{0, 0.01f, 0};
    float time = 5;
    bool up = true;

    void Start() override { StartCoroutine(Turn()); }
    void FixedUpdate() override { transform().Rotate(up ? Rotation : -Rotation, tolvan::Space::Self); }

    tolvan::Routine Turn() {
        for (;;) {
            co_await tolvan::Wait(time);
            up = !up;
        }
    }
};

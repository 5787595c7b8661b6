#pragma once
// A raised train that runs back and forth: every physics step it moves by `translation` in
// its own axes (backwards while `up` is off), and every `time` seconds it turns round with
// its sound. The step is not scaled by time, so its speed follows the physics rate.
#include "platform/audio/AudioSource.h"
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

class TrainBehaviour : public tolvan::Component {
public:
    tolvan::Vec3 translation{0, 0.01f, 0};
    float time = 5;
    bool up = true;
    tolvan::Ref<tolvan::AudioSource> source;

    void Start() override { StartCoroutine(Turn()); }
    void FixedUpdate() override { transform().Translate(up ? translation : -translation, tolvan::Space::Self); }

    tolvan::Routine Turn() {
        for (;;) {
            co_await tolvan::Wait(time);
            up = !up;
            if (source) source->Play();
        }
    }
};

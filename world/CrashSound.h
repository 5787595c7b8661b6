#pragma once
// Impact sounds of a prop: a soft or a hard clip by the speed of the hit, louder for a
// faster one, at a random pitch. CollisionSound plays its source when anything enters it.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/random.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class CrashSound : public tolvan::Component {
public:
    std::shared_ptr<tolvan::AudioClip> crashsoft, crashhard;
    tolvan::Ref<tolvan::AudioSource> source;
    float lowPitchRange = 0.75f;
    float highPitchRange = 1.5f;
    float velToVol = 0.2f;
    float velocityCLipSplit = 10;

    void Awake() override;
    void OnCollisionEnter(const tolvan::Collision& collision) override;

private:
    // Its own draws: a prop's knocks must not shift the world's seeded race.
    tolvan::Random pitches_{7};
};

class CollisionSound : public tolvan::Component {
public:
    void OnTriggerEnter(tolvan::Collider& other) override;
};

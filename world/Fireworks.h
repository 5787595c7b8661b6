#pragma once
// Fireworks over the city: a looping crowd sound picked at random, and a burst of a random
// colour every 1.5 to 2.5 seconds.
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Color.h"

namespace tolvan {
class AudioClip;
class AudioSource;
class ParticleSystem;
}  // namespace tolvan

class Fireworks : public tolvan::Component {
public:
    static constexpr float kMinWait = 1.5f, kMaxWait = 2.5f;

    tolvan::Ref<tolvan::AudioSource> source;
    std::vector<std::shared_ptr<tolvan::AudioClip>> Sounds;
    std::vector<tolvan::Color> color;
    tolvan::Ref<tolvan::ParticleSystem> system;

    void Start() override;

private:
    tolvan::Routine Show();
    tolvan::Random random_;  // of its own: the city's traffic and police keep the world's stream
};

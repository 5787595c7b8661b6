#pragma once
// A flame jet in the city: a trigger volume whose flames and roar start when something
// drives in while the roar is silent. It exists only at quality level 2 or more with the
// "particles" option at Low; its flames take one of their colour pictures at random.
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class AudioSource;
class Material;
class ParticleSystem;
class Texture;
}  // namespace tolvan

class FlameThrowerEffect : public tolvan::Component {
public:
    std::vector<tolvan::Ref<tolvan::ParticleSystem>> Particle;
    tolvan::Ref<tolvan::AudioSource> Source;
    bool RandomColor = true;
    std::shared_ptr<tolvan::Material> partMaterial;
    std::vector<std::shared_ptr<tolvan::Texture>> colors;

    void Start() override;
    void OnTriggerEnter(tolvan::Collider& other) override;

private:
    tolvan::Random random_;  // of its own: the city's traffic and police keep the world's stream
};

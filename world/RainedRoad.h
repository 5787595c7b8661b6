#pragma once
// A developer's wet/dry switch for a set of road materials: R toggles, the gloss fades.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace tolvan {
class Material;
class AudioSource;
class AudioClip;
}  // namespace tolvan

class RainedRoad : public tolvan::Component {
public:
    std::vector<std::shared_ptr<tolvan::Material>> RoadsMat;
    bool IsRaining = false;
    float Glossiness = 0.4f;
    float FadeTime = 0.1f;
    float Rained = 0.95f;
    float Dry = 0.4f;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> Rain;

    void Update() override;
};

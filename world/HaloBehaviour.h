#pragma once
// Glow sprites round the street lamps, shown only with the "particles" option at Low.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class HaloBehaviour : public tolvan::Component {
public:
    std::vector<tolvan::Ref<tolvan::SceneObject>> Particles;

    void Start() override;
};

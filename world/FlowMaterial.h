#pragma once
// Scrolls the pictures of its materials (a running sign, flowing water) by a fixed step
// every frame, each material one step further than the last.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace tolvan {
class Material;
}

class FlowMaterial : public tolvan::Component {
public:
    static constexpr float kRestart = 10;  // offsets wrap back to one step before they grow large

    std::vector<std::shared_ptr<tolvan::Material>> material;
    float XSpeed = 0, YSpeed = 0;
    float SpeedX = 0, SpeedY = 0;

    void Update() override;
};

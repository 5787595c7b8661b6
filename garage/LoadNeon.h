#pragma once
// On every drivable car: shows or hides the car's neon (a coloured glow on the ground
// under it) from the stored neon colour, and offline makes it pulse at the stored speed.
// Holds the neon palette the paint loader uses too. Online the owner's paint message
// sets what every client shows.
#include <memory>
#include <vector>

#include "garage/NeonPulse.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"

class LoadNeon : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Neon;
    tolvan::Ref<tolvan::SceneObject> Shadow;
    int CarNumber = 0;
    int neonCol = 0;
    float PulseSpeed = 0;
    std::shared_ptr<tolvan::Material> NeonMat;
    std::vector<tolvan::Color> _NeonColor;
    Vrak::NeonPulseState pulse;

    LoadNeon();
    void Start() override;
    bool pulsing() const { return pulsing_; }

private:
    bool pulsing_ = false;
};

// Restarts a neon object when it is created.
class Neon : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> neon;
    void Start() override {
        if (!neon) return;
        neon->SetActive(false);
        neon->SetActive(true);
    }
};

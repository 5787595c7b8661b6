#pragma once
// Glowing scenery whose colour drifts: every `ChangeTime` seconds the emission moves a
// small step (frame time x `FadeTime`) towards a new random light colour, from black.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/Material.h"

class MaterialChangeColorRandom : public tolvan::Component {
public:
    std::vector<std::shared_ptr<tolvan::Material>> materials;
    float ChangeTime = 10;
    float FadeTime = 3;
    float R = 0;
    float G = 0;
    float B = 0;

    void Start() override { StartCoroutine(ChangeMat()); }
    tolvan::Routine ChangeMat();
    void RandomColor();
    void SetColor();
};

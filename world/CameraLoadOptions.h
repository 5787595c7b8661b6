#pragma once
// Applies the graphics options to a camera's image effects.
#include "common/OptionKeys.h"
#include "platform/engine/Component.h"

class CameraLoadOptions : public tolvan::Component {
public:
    bool IsMenu = false;
    float PauseEffectsMultiplier = 3;

    // The menu camera's effects as the options last set them.
    bool bloom = false, highContrast = false, lowContrast = false, ambientOcclusion = false, antialiasing = false;

    void PauseMenuEffects(bool _Paused) { (void)_Paused; }

    // Previews the options on the menu camera; nothing is removed.
    void MenuImageEffects() {
        using namespace Vrak;
        bloom = Keys::Get(Keys::kBloom) != 0;
        const int contrast = Keys::Get(Keys::kContrast);
        highContrast = contrast == 2;
        lowContrast = contrast == 1;
        ambientOcclusion = Keys::Get(Keys::kSSAO) != 0;
        antialiasing = Keys::Get(Keys::kAntialiasing) != 0;
    }
};

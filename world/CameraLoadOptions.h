#pragma once
// Applies the graphics options to a camera's image effects.
#include "platform/engine/Component.h"

class CameraLoadOptions : public tolvan::Component {
public:
    bool IsMenu = false;
    float PauseEffectsMultiplier = 3;

    void PauseMenuEffects(bool _Paused) { (void)_Paused; }
};

#pragma once
// The showroom's turntable: turns its object about its own up axis a fixed step each frame.
#include "platform/engine/Component.h"

class CarContainerAnimation : public tolvan::Component {
public:
    float RotationIntensity = 0.5f;  // degrees per frame

    void Update() override;
};

#pragma once
// A lamp that is lit per vertex at the lowest quality level, where pixel lights cost most.
#include "platform/engine/Component.h"

class LightOptimization : public tolvan::Component {
public:
    void Start() override;
};

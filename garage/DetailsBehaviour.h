#pragma once
// A detail of the scenery kept only from a graphics quality level up.
#include "platform/engine/Component.h"

class DetailsBehaviour : public tolvan::Component {
public:
    int QualityLevel = 2;  // the lowest level at which the object stays

    void Start() override;
};

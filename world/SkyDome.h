#pragma once
// A sky that stays round whichever camera is the main one.
#include "platform/engine/Component.h"

class SkyDome : public tolvan::Component {
public:
    void LateUpdate() override;
};

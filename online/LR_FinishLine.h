#pragma once
// The finish trigger behind the start gate: a car crossing it asks the manager whether
// every platform of the episode is filled.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class LazerRaceManager;

class LR_FinishLine : public tolvan::Component {
public:
    tolvan::Ref<LazerRaceManager> Manager;
    void OnTriggerEnter(tolvan::Collider& other) override;
};

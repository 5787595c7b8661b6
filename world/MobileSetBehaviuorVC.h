#pragma once
// The handling preset selector of the menu: serves the car the menu shows.
#include "platform/engine/Component.h"
#include "platform/vehicle/VehicleSettings.h"

class MobileSetBehaviuorVC : public tolvan::Component {
public:
    int SelectBehaviourIndex = 1;
    int carSelected = 0;

    void SetCarSelected(int car) { carSelected = car; }

    // Applies a preset without storing it: 0 drift, 1 semi-arcade, 2 custom; others change nothing.
    void SetBehavior(int index) {
        SelectBehaviourIndex = index;
        using B = tolvan::VehicleSettings::BehaviorType;
        auto& settings = tolvan::VehicleSettings::Instance();
        if (index == 0) settings.behaviorType = B::Drift;
        else if (index == 1) settings.behaviorType = B::SemiArcade;
        else if (index == 2) settings.behaviorType = B::Custom;
    }
};

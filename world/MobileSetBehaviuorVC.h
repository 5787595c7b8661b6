#pragma once
// The handling preset selector of the menu: serves the car the menu shows.
#include "platform/engine/Component.h"

class MobileSetBehaviuorVC : public tolvan::Component {
public:
    int SelectBehaviourIndex = 1;
    int carSelected = 0;

    void SetCarSelected(int car) { carSelected = car; }
};

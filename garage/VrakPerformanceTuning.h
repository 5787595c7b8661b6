#pragma once
// The performance shop of the menu: works on the car the menu shows.
#include "platform/engine/Component.h"

class VrakPerformanceTuning : public tolvan::Component {
public:
    int carSelected = 0;

    void SetCarSelected(int car) { carSelected = car; }
};

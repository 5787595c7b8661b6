#pragma once
// The body-kit shop of the menu: works on the car the menu shows.
#include "platform/engine/Component.h"

class VrakBodyTuning : public tolvan::Component {
public:
    int carSelected = 0;

    void SetCarSelected(int car) { carSelected = car; }
};

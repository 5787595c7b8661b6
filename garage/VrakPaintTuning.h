#pragma once
// The paint shop of the menu: works on the car the menu shows.
#include "platform/engine/Component.h"

class VrakPaintTuning : public tolvan::Component {
public:
    int carSelected = 0;

    void SetCarSelected(int car) { carSelected = car; }
};

#pragma once
// The livery painter of the menu: works on the car the menu shows.
#include "platform/engine/Component.h"

class TexturePainter : public tolvan::Component {
public:
    int carSelected = 0;

    void SetCarSelected(int car) { carSelected = car; }
    void InitializeClose(bool active) { (void)active; }  // switches the canvas camera on or off
};

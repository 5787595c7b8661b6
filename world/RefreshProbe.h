#pragma once
// Draws the reflection probe of its object once, a set time after the scene starts, when
// what it should mirror has settled.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tolvan {
class ReflectionProbe;
}

class RefreshProbe : public tolvan::Component {
public:
    tolvan::Ref<tolvan::ReflectionProbe> probe;
    float RefreshRate = 0;  // seconds

    void Start() override;

private:
    tolvan::Routine Refresh();
};

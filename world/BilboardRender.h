#pragma once
// A flat picture that always faces the way the main camera looks.
#include "platform/engine/Component.h"

class BilboardRender : public tolvan::Component {
public:
    void Update() override;
};

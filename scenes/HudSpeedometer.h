#pragma once
// The HUD's speed readout: the player's car speed in whole km/h (the unit is a label of its own).
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace tolvan::scenes {

class HudSpeedometer : public Component {
public:
    Ref<Text> speedText;

    void Update() override;

private:
    double shownSpeed_ = -1;  // the whole number on show, -1 for none
    std::string shownText_;
};

}  // namespace tolvan::scenes

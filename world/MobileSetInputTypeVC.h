#pragma once
// Puts the stored phone steering mode into the vehicle settings, for scenes without the chooser.
#include "world/MobileInputTypeVC.h"

class MobileSetInputTypeVC : public tolvan::Component {
public:
    int MobController = 1;

    void Start() override {
        MobController = tolvan::Settings::GetInt(MobileInput::kKey, 1);
        MobileInput::Apply(MobController);
    }
};

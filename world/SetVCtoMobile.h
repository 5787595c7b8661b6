#pragma once
#include "platform/engine/Component.h"
#include "platform/vehicle/VehicleSettings.h"

// Forces the phones' controller type; placed in no desktop scene.
class SetVCtoMobile : public tolvan::Component {
public:
    void Start() override {
        if (!settings_) settings_ = &tolvan::VehicleSettings::Instance();
        settings_->controllerType = tolvan::VehicleSettings::ControllerType::Mobile;
    }

private:
    tolvan::VehicleSettings* settings_ = nullptr;
};

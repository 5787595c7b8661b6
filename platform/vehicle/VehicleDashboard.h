#pragma once
// The driver's dashboard: speed with its unit, gear, revs, nitrous and turbo of the car it
// is bound to. Shown when "DashBoard" is 1, at the opacity "AlphaUI"; offline it binds to
// the player's car by itself, online the game binds it to the player's networked car.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {

class VehicleController;

class VehicleDashboard : public Component {
public:
    Ref<VehicleController> car;
    bool shown = true;
    float alpha = 0.8f;

    // What the widgets show, refreshed every frame.
    int speedValue = 0;
    std::string speedUnit = "KMH";
    std::string gearText = "N";
    float rpmNeedle = 0;  // 0..1 of the maximum revs
    float nosBar = 0;     // 0..1
    float turboBar = 0;   // 0..1

    void Start() override;
    void Update() override;

    void BindTo(VehicleController& controller) { car = &controller; }
};

}  // namespace tolvan

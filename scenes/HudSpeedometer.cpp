#include "scenes/HudSpeedometer.h"

#include "platform/ui/Format.h"
#include "platform/vehicle/VehicleController.h"
#include "race/RaceManager.h"

namespace tolvan::scenes {

void HudSpeedometer::Update() {
    if (!speedText) return;
    const Vrak::RaceManager* race = Vrak::RaceManager::instance.get();
    const VehicleController* car =
        race && race->_PlayerCar ? race->_PlayerCar->GetComponent<VehicleController>() : nullptr;
    speedText->text = car ? FormatN0(std::abs(car->speed)) : std::string();
}

}  // namespace tolvan::scenes

#include "scenes/HudSpeedometer.h"

#include <cmath>

#include "platform/ui/Format.h"
#include "platform/vehicle/VehicleController.h"
#include "race/RaceManager.h"

namespace tolvan::scenes {

void HudSpeedometer::Update() {
    if (!speedText) return;
    const Vrak::RaceManager* race = Vrak::RaceManager::instance.get();
    const VehicleController* car =
        race && race->_PlayerCar ? race->_PlayerCar->GetComponent<VehicleController>() : nullptr;
    if (!car) {
        speedText->text = std::string();
        shownSpeed_ = -1;
        return;
    }
    // Whole km/h: a speed well inside the same whole number reads the same, so the text
    // is formatted again only when the reading can change.
    const double speed = std::abs(static_cast<double>(car->speed));
    const double whole = std::nearbyint(speed);
    const bool clear = std::fabs(speed - whole) < 0.49 && speed < 1e9;
    if (clear && whole == shownSpeed_ && speedText->text == shownText_) return;
    speedText->text = FormatN0(speed, NumberCulture::Device());
    shownSpeed_ = clear ? whole : -1;
    if (clear) shownText_ = speedText->text;
}

}  // namespace tolvan::scenes

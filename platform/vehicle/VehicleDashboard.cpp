/*
 * Turns the bound car's state into the plain values the widgets draw. Start reads the saved
 * settings once, sets the panel's opacity, and looks for a car only when offline with none bound
 * yet. Update then copies from that car, and while there is none the last values stay.
 */
#include "platform/vehicle/VehicleDashboard.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/vehicle/VehicleController.h"

namespace tolvan {

void VehicleDashboard::Start() {
    shown = Settings::GetInt("DashBoard", 1) == 1;
    alpha = Settings::GetFloat("AlphaUI", 0.8f);
    if (auto* group = GetComponent<CanvasGroup>()) group->alpha = shown ? alpha : 0.0f;
    if (Settings::GetInt("Multiplayer", 0) == 0 && !car)
        if (SceneObject* player = gameObject().world().FindWithTag("Player"))
            car = player->GetComponentInParent<VehicleController>();
}

void VehicleDashboard::Update() {
    const VehicleController* c = car.get();
    if (!c) return;
    speedValue = static_cast<int>(std::lround(c->displaySpeed()));
    speedUnit = c->speedUnitName();
    // The clutch is open during a shift, so N wins over R and numbers; currentGear counts from 0,
    // so 2 shows as "3".
    if (c->NGear || c->changingGear) gearText = "N";
    else if (c->direction == -1) gearText = "R";
    else gearText = std::to_string(c->currentGear + 1);
    rpmNeedle = c->rpmNormalized();
    nosBar = c->useNOS ? c->NoSNormalized() : 0.0f;
    turboBar = c->useTurbo ? c->turboBoost / 30.0f : 0.0f;
}

}  // namespace tolvan

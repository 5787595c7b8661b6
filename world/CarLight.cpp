/*
 * Switches a car's lamp objects on and off. Start picks the head lights once from the weather, so
 * a later change of weather does not reach them, while Update follows the controller's brake and
 * direction every frame.
 */
#include "world/CarLight.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/vehicle/VehicleController.h"
#include "world/RandomWeather.h"

using namespace tolvan;

namespace {
void Show(const Ref<SceneObject>& object, bool on) {
    if (SceneObject* o = object.get(); o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

void CarLight::Start() {
    if (!carController) carController = GetComponentInParent<VehicleController>();
    if (!HeadLight) return;
    const RandomWeather* weather = FindObjectOfType<RandomWeather>();
    // Without weather, or at State 1, HeadLight is hidden; from State 2 on, HeadLightOff is hidden
    // instead.
    if (!weather || weather->State < 2) Show(HeadLight, false);
    else Show(HeadLightOff, false);
    // The lamps' pools of light cost too much at the lowest quality; the lamps themselves stay.
    if (Spot && QualitySettings::GetQualityLevel() == 0) Destroy(*Spot);
}

void CarLight::Update() {
    const VehicleController* car = carController.get();
    if (!car) return;
    Show(BrakeLight, car->EffectiveBrake() >= 0.1f);
    Show(ReverseLight, car->direction == -1);
}

#include "world/HelicopterBehaviour.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "world/RandomWeather.h"

using namespace tolvan;

float HelicopterBehaviour::Pull(float seconds) { return std::clamp(seconds * 0.0001f, 0.0f, 1.0f); }

void HelicopterBehaviour::Start() {
    World& world = World::Current();
    if (Spot) {
        const int quality = QualitySettings::GetQualityLevel();
        const RandomWeather* weather = world.FindObjectOfType<RandomWeather>();
        if (KeepsSpot(quality, weather ? weather->State : 0)) Spot->SetActive(true);
        else world.Destroy(*Spot);
        if (LightBeam) {
            if (KeepsBeam(quality, Settings::GetInt("Bloom", 1))) LightBeam->SetActive(true);
            else world.Destroy(*LightBeam);
        }
    }
    if (!Target)
        if (auto* car = world.FindObjectOfType<VehicleController>()) Target = Ref<SceneObject>(&car->gameObject());
}

void HelicopterBehaviour::Update() {
    if (!Target) return;
    const Vec3 target = Target->transform().position();
    const Vec3 here = transform().position();
    transform().SetPosition(here + (target - here) * Pull(Time::time()));
    // A destroyed searchlight reads as null here from the next frame on.
    if (Spot && Spot->activeSelf()) Spot->transform().LookAt(target, Vector3::forward);
}

#include "world/HelicopterBehaviour.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "world/RandomWeather.h"

using namespace tolvan;

namespace {
// Following rate per second: 0.2 at first, 0.02 more each second, at most 1.5 (a car at
// 100 km/h then leads by about 20 m, inside the searchlight's reach).
constexpr float kStartRate = 0.2f, kRateGain = 0.02f, kMaxRate = 1.5f;
}  // namespace

float HelicopterBehaviour::Pull(float seconds, float deltaTime) {
    const float rate = std::min(kMaxRate, kStartRate + kRateGain * std::max(0.0f, seconds));
    return std::clamp(rate * deltaTime, 0.0f, 1.0f);
}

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
    since_ += Time::deltaTime();
    transform().SetPosition(here + (target - here) * Pull(since_, Time::deltaTime()));
    // A destroyed searchlight reads as null here from the next frame on.
    if (Spot && Spot->activeSelf()) Spot->transform().LookAt(target, Vector3::forward);
}

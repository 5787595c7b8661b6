/*
 * Counts the local car's colliders inside the trigger and switches rain and echo only when that
 * count leaves or returns to zero. Start finds the weather if none is set and launches a delayed
 * check that strips the place down at low quality levels.
 */
#include "world/RainBlockCollision.h"

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/render/QualitySettings.h"
#include "platform/vehicle/VehicleController.h"
#include "world/RandomWeather.h"
#include "world/Weather.h"

using namespace tolvan;

void RainBlockCollision::Awake() { IsMultiplayer = Vrak::Keys::Get(Vrak::Keys::kMultiplayer) == 1; }

void RainBlockCollision::Start() {
    if (!weather) weather = FindObjectOfType<RandomWeather>();
    StartCoroutine(Decide());
}

Routine RainBlockCollision::Decide() {
    co_await Wait(1);
    // At levels 0 and 1 the echo goes, and the whole object stays only if it still has visible
    // rain to stop: state 3 with particles on.
    if (QualitySettings::GetQualityLevel() <= 1) {
        if (Reverb) Destroy(*Reverb);
        const bool raining = weather && weather->State == 3 && Vrak::Keys::Get(Vrak::Keys::kParticles) > 0;
        if (!raining) Destroy(gameObject());
    }
}

bool RainBlockCollision::IsLocalCar(Collider& other) const {
    if (!other.gameObject().GetComponentInParent<VehicleController>()) return false;
    if (!IsMultiplayer) return true;
    auto* view = other.gameObject().GetComponentInParent<NetworkView>();
    return view && view->IsMine();
}

void RainBlockCollision::OnTriggerEnter(Collider& other) {
    if (!IsLocalCar(other)) return;
    // The car's first collider in covers it; the others change nothing.
    if (inside_++ > 0) return;
    if (rain) rain->StopRain();
    if (Reverb) Reverb->SetEnabled(true);
}

void RainBlockCollision::OnTriggerExit(Collider& other) {
    // The zero test keeps the count from going negative on an exit with no counted entry. With
    // three colliders inside, the rain resumes only at the third exit.
    if (!IsLocalCar(other) || inside_ == 0) return;
    if (--inside_ > 0) return;
    if (rain) rain->PlayRain();
    if (Reverb) Reverb->SetEnabled(false);
}

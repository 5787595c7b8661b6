/*
 * Follows the local car's colliders on the platform and turns drifting into whole units of energy.
 * Enter stores the car in `controller`, without which Stay and Charge do nothing; Stay then calls
 * Charge at most once per physics step. Charge throws the energy away, adds to it or, on a
 * drifting step that begins at 100, completes the platform and reports to the race manager if
 * there is one.
 */
#include "online/PlatformManager.h"

#include <algorithm>
#include <cmath>

#include "online/LazerRaceManager.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"

using namespace tolvan;

namespace {
constexpr int kFull = 100;
constexpr int kFilledLine = 60;
constexpr int kFilledBonus = 10;
}  // namespace

VehicleController* PlatformManager::LocalCarOf(Collider& other) {
    auto* car = other.GetComponentInParent<VehicleController>();
    if (!car) return nullptr;
    // Another player's copy drives nothing here: each player fills their own platforms.
    if (auto* view = car->GetComponent<NetworkView>(); view && !view->IsMine()) return nullptr;
    return car;
}

void PlatformManager::OnTriggerEnter(Collider& other) {
    VehicleController* car = LocalCarOf(other);
    if (!car) return;
    if (std::find(inside_.begin(), inside_.end(), &other) == inside_.end()) inside_.push_back(&other);
    if (!controller) controller = car;
    if (!Manager) return;
    if (!Completed) Manager->Comment(10);
    if (Manager->EnergyBar) Manager->EnergyBar->SetActive(true);
    Manager->UpdateEnergyFill(Energy);
}

void PlatformManager::OnTriggerExit(Collider& other) {
    auto it = std::find(inside_.begin(), inside_.end(), &other);
    if (it == inside_.end()) return;
    inside_.erase(it);
    if (Manager && Manager->EnergyBar) Manager->EnergyBar->SetActive(false);
}

void PlatformManager::OnTriggerStay(Collider& other) {
    if (!controller || !LocalCarOf(other)) return;
    // Stays come once per collider: the car charges once per physics step.
    const float now = gameObject().world().fixedTime();
    if (now == chargedAt_) return;
    chargedAt_ = now;
    Charge(controller->drifting, gameObject().world().fixedDeltaTime());
}

void PlatformManager::Charge(bool drifting, float step) {
    if (Completed || !controller) return;
    LazerRaceManager* m = Manager.get();
    auto stopSource = [m] {
        if (m && m->PlatformSource) m->PlatformSource->Stop();
    };
    if (!drifting) {
        // The loss is announced once: with Energy at 0, further steps without a drift only refresh
        // the bar.
        if (Energy > 0) {
            Energy = 0;
            carry_ = 0;
            if (m) m->Comment(8);
            stopSource();
            if (m) m->PlayPlatformAudio(1);
        }
        if (m) m->UpdateEnergyFill(Energy);
        return;
    }
    if (Energy < kFull) {
        // Whole units of a float sum: 250 steps of 0.02 s give exactly 100.
        carry_ += step * kEnergyPerSecond;
        // The small addition keeps a sum just under a whole number from being floored away. Steps
        // of 0.02 s add 0.4 each: 0.4, 0.8, 1.2, so the third gives one unit and leaves 0.2.
        const int whole = static_cast<int>(std::floor(carry_ + 1e-4f));
        Energy = std::min(kFull, Energy + whole);
        carry_ -= static_cast<float>(whole);
        if (m) {
            // The charging sound is started only if the source does not hold that clip already;
            // otherwise every step would stop and restart it.
            const bool charging = m->PlatformSource && !m->PlatformClips.empty() &&
                                  m->PlatformSource->clip == m->PlatformClips[0];
            if (!charging) {
                stopSource();
                m->PlayPlatformAudio(0);
            }
            m->UpdateEnergyFill(Energy);
        }
        // Reaching 100 ends the step here. Completion waits for the next drifting step, and a step
        // without a drift in between still loses the energy.
        return;
    }
    Completed = true;
    for (const auto& o : EnergyOff)
        if (o) o->SetActive(false);
    for (const auto& o : EnergyOn)
        if (o) o->SetActive(true);
    if (!m) return;
    m->ShowLocalizedMessage(kFilledLine);
    m->AddTime(kFilledBonus);
    m->SetPathRenderTarget();
    m->Comment(2);
    stopSource();
    m->PlayPlatformAudio(2);
    m->UpdateEnergyFill(Energy);
}

/*
 * Pays the player once for driving into the crate, then plays the clip and destroys the crate.
 * Entered does the filtering: it wants a vehicle tagged Player and, online, one whose network view
 * is this client's own. taken_ is set before paying, so further contacts return at once.
 */
#include "menus/BonusCrateBehviour.h"

#include "online/FreeRoamManager.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

namespace Vrak {

void BonusCrateBehviour::Start() {
    if (!repManager) repManager = FindObjectOfType<ReputationManager>();
    if (repManager) IsMP = repManager->IsMP;
}

void BonusCrateBehviour::OnTriggerEnter(Collider& other) { Entered(other.gameObject()); }

void BonusCrateBehviour::Entered(SceneObject& other) {
    if (taken_) return;
    auto* controller = other.GetComponentInParent<VehicleController>();
    if (!controller || !controller->CompareTag("Player")) return;
    // The service learns the session's mode on its own first frame, which may follow ours.
    if (repManager) IsMP = repManager->IsMP;
    if (IsMP) {
        auto* view = other.GetComponentInParent<NetworkView>();
        if (!view || !view->IsMine()) return;
    }
    // Returns with taken_ still false, so a later contact can pay once a service is set; the
    // warning is logged only once.
    if (!repManager) {
        if (!reportedNoService_) Log::Warningf("The crate \"{}\" has no award service: it pays nothing", name());
        reportedNoService_ = true;
        return;
    }
    taken_ = true;
    repManager->AddReputationAndMoney(0, MoneyToAdd);
    if (IsMP) repManager->AddReputationAndMoney(repToAdd, 0);
    playSound();
}

void BonusCrateBehviour::playSound() {
    if (!source) {
        // A source on the session's object is not destroyed with the crate, so the clip can play
        // on after DestroyCrate.
        if (auto* session = FindObjectOfType<FreeRoamManager>()) source = session->GetComponent<AudioSource>();
    }
    if (source && clip) {
        source->clip = clip;
        source->Play();
    }
    DestroyCrate();
}

void BonusCrateBehviour::DestroyCrate() { gameObject().world().Destroy(gameObject()); }

}  // namespace Vrak

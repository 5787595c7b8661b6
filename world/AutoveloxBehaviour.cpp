/*
 * Counts the colliders of each player car inside the trigger and decides about payment only on a
 * car's first one. OnTriggerEnter finds the car through its parents, checks ownership and
 * drifting, and hands the speed band to Pay; OnTriggerExit lowers the count. The online mode is
 * copied a second after Start, and the award service is asked again at each new pass in case that
 * has not happened yet.
 */
#include "world/AutoveloxBehaviour.h"

#include <algorithm>

#include "menus/ReputationManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

using namespace tolvan;

void AutoveloxBehaviour::Start() { StartCoroutine(ReadMode()); }

Routine AutoveloxBehaviour::ReadMode() {
    co_await Wait(1.0f);
    if (repManager) IsMP = repManager->IsMP;
}

int AutoveloxBehaviour::Band(float speed) const {
    // Tested from the top down, so the limits must rise: with the defaults, 250 fails 300, meets
    // 200 and gives band 2.
    if (speed >= static_cast<float>(Speed3)) return 3;
    if (speed >= static_cast<float>(Speed2)) return 2;
    if (speed >= static_cast<float>(Speed1)) return 1;
    return 0;
}

AutoveloxBehaviour::Inside* AutoveloxBehaviour::Find(VehicleController& car) {
    // Dropping emptied entries first makes a car that left completely count as a new pass.
    std::erase_if(inside_, [](const Inside& i) { return !i.car || i.colliders <= 0; });
    for (Inside& i : inside_)
        if (i.car.get() == &car) return &i;
    return nullptr;
}

void AutoveloxBehaviour::OnTriggerEnter(Collider& other) {
    VehicleController* car = other.gameObject().GetComponentInParent<VehicleController>();
    if (!car || !car->gameObject().CompareTag("Player")) return;
    // One pass pays once, however many of the car's colliders cross the volume.
    if (Inside* known = Find(*car)) {
        ++known->colliders;
        return;
    }
    // Recorded before the checks below, so a car that starts drifting only once inside a gate is
    // not paid until its next pass.
    inside_.push_back({Ref<VehicleController>(car), 1});
    // Another player's car never pays here, even before the mode is read: offline no car
    // carries a network view, so one that is not ours belongs to someone else.
    auto* view = car->gameObject().GetComponentInParent<NetworkView>();
    if (view && !view->IsMine()) return;
    const bool online = IsMP || (repManager && repManager->IsMP);
    if (online && !view) return;
    if (!IsAutovelox && !car->drifting) return;
    Pay(Band(car->speed), online);
}

void AutoveloxBehaviour::OnTriggerExit(Collider& other) {
    VehicleController* car = other.gameObject().GetComponentInParent<VehicleController>();
    if (!car) return;
    if (Inside* known = Find(*car)) --known->colliders;
}

void AutoveloxBehaviour::Pay(int band, bool online) {
    if (band == 0 || !repManager) return;
    // Bands start at 1 and the arrays at 0: band 2 reads index 1, by default 1000 money and 50
    // reputation.
    const int money[] = {Money1, Money2, Money3}, rep[] = {rep1, rep2, rep3};
    repManager->AddReputationAndMoney(0, money[band - 1]);
    if (online) repManager->AddReputationAndMoney(rep[band - 1], 0);
    if (!source) source = GetComponent<AudioSource>();
    if (source) {
        source->clip = clip;
        source->Play();
    }
}

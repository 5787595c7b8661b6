/*
 * Polls the keyboard each frame for two horns: one needs a controllable car and swaps in its own
 * clip, the other plays whatever its source holds.
 */
#include "world/Hupe.h"

#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleController.h"

using namespace tolvan;

void Hupe::Start() {
    // References set beforehand are kept; the own object is searched only for empty ones.
    if (!CarController) CarController = GetComponent<VehicleController>();
    if (!Source) Source = GetComponent<AudioSource>();
}

void Hupe::Update() {
    const VehicleController* car = CarController.get();
    AudioSource* s = Source.get();
    if (!car || !car->canControl || !s) return;
    if (Input::GetKeyDown(Key)) {
        s->clip = HupeSound;
        s->loop = true;
        s->Play();
    } else {
        s->loop = false;
    }
}

void Clacson::Update() {
    if (!Input::GetKeyDown(KeyCode::H)) return;
    if (auto* s = GetComponent<AudioSource>()) s->Play();
}

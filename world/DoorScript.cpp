/*
 * Turns a door between two angles. The trigger callbacks keep Avaible up to date, OnMouseOver
 * flips Open on a key press while it is set, and Update eases the rotation towards the matching
 * angle.
 */
#include "world/DoorScript.h"

#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/engine/World.h"

using namespace tolvan;

namespace {
// Climbs the parents, since the collider may sit on an untagged child of the tagged object.
bool IsPlayers(const Collider& other) {
    for (const Transform* t = &other.gameObject().transform(); t; t = t->parent())
        if (t->gameObject().CompareTag("Player")) return true;
    return false;
}
}  // namespace

void DoorScript::Awake() {
    World::Current().System<MouseHover>();
    if (!AuSource) AuSource = GetComponent<AudioSource>();
}

void DoorScript::Update() {
    const Quat target = Euler(90, 0, Open ? To : From);
    // Each frame covers a share of the remaining turn: OpenTime 3 at 0.02 s gives 6%, so the door
    // slows as it arrives.
    transform().SetLocalRotation(Slerp(transform().localRotation(), target, OpenTime * Time::deltaTime()));
}

void DoorScript::OnTriggerEnter(Collider& other) {
    if (!IsPlayers(other)) return;
    ++playerColliders_;
    Avaible = true;
}

void DoorScript::OnTriggerExit(Collider& other) {
    if (!IsPlayers(other)) return;
    // With three colliders inside, the first two exits change nothing and the third clears
    // Avaible.
    if (--playerColliders_ > 0) return;
    playerColliders_ = 0;
    Avaible = false;
}

void DoorScript::OnMouseOver() {
    if (Avaible && UIcursor) UIcursor->SetActive(true);
    if (Avaible && Input::GetKeyDown(KeyCode::E)) {
        Open = !Open;
        if (Open) OPEN();
        else CLOSE();
    }
}

void DoorScript::OnMouseExit() {
    if (UIcursor) UIcursor->SetActive(false);
}

void DoorScript::OPEN() {
    if (AuSource && OpenSound) AuSource->PlayOneShot(OpenSound);
}

void DoorScript::CLOSE() {
    if (AuSource && CloseSound) AuSource->PlayOneShot(CloseSound);
}

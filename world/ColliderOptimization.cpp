/*
 * Resolves the target and collider in Start, then repeats GetDistance by its bound name, which
 * sets the collider on or off at each measurement. Without a target the collider keeps its state.
 */
#include "world/ColliderOptimization.h"

#include "common/Keys.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"

using namespace tolvan;

void ColliderOptimization::Start() {
    if (Vrak::Keys::Get(Vrak::Keys::kMultiplayer) == 1) {
        Destroy(*this);
        return;
    }
    if (!Target)
        if (Camera* main = Camera::main()) Target = &main->gameObject();
    if (!_collider) _collider = GetComponent<MeshCollider>();
    InvokeRepeating("GetDistance", 1, 1);
}

void ColliderOptimization::GetDistance() {
    if (!Target) return;
    Distance = tolvan::Distance(transform().position(), Target->transform().position());
    // The limit itself counts as near: at the default, 30 enables and 30.1 disables.
    if (Distance <= EnableDistance) EnableColl();
    else DisableColl();
}

void ColliderOptimization::EnableColl() {
    if (_collider) _collider->SetEnabled(true);
}

void ColliderOptimization::DisableColl() {
    if (_collider) _collider->SetEnabled(false);
}

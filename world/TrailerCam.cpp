/*
 * Polls two keys each frame to switch between the normal and trailer object lists, and copies the
 * car's local pose when `Pivot` is set.
 */
#include "world/TrailerCam.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleController.h"

using namespace tolvan;

namespace {
void SetAll(const std::vector<Ref<SceneObject>>& objects, bool active) {
    for (const Ref<SceneObject>& o : objects)
        if (o) o->SetActive(active);
}
}  // namespace

void TrailerCam::Update() {
    const bool t = Input::GetKeyDown(KeyCode::T), c = Input::GetKeyDown(KeyCode::C);
    if (t) trailerOn = !trailerOn;
    if (!trailerOn) {
        if (t) {
            SetAll(standard, true);
            SetAll(trailer, false);
            shown_ = -1;
        }
    } else if (t || c) {
        // Everything is hidden first, so at most one trailer camera ends up active.
        SetAll(standard, false);
        SetAll(trailer, false);
        if (index >= 0 && index < static_cast<int>(trailer.size()) && trailer[static_cast<size_t>(index)]) {
            trailer[static_cast<size_t>(index)]->SetActive(true);
            shown_ = index;
        }
        if (Pivot)
            if (auto* car = FindObjectOfType<VehicleController>()) PlayerCar = &car->gameObject();
    }
    // Advancing after the display matters: from index 0, T shows camera 0, the first C shows 0
    // again and moves to 1, and the next C shows 1. Past the end, or with an empty list, the index
    // returns to 0.
    if (c) ++index;
    if (index >= static_cast<int>(trailer.size())) index = 0;
    if (Pivot && PlayerCar) {
        transform().SetLocalPosition(PlayerCar->transform().localPosition());
        transform().SetLocalRotation(PlayerCar->transform().localRotation());
    }
}

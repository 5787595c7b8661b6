/*
 * Switches camera rigs by walking cameraList: Activate turns on the wanted rig, hangs the listener
 * under it and turns the others off. Awake must come first, as it makes the listener and completes
 * the list.
 */
#include "race/CameraManager.h"

#include <algorithm>

#include "platform/vehicle/VehicleCamera.h"

namespace Vrak {

namespace {
void Show(const Ref<SceneObject>& rig, bool shown) {
    if (rig) rig->SetActive(shown);
}
}  // namespace

void CameraManager::Awake() {
    instance = this;
    // Old listeners go before the new one is made, so the search cannot pick that one up too.
    for (AudioListener* other : FindObjectsOfType<AudioListener>(true)) Destroy(*other);
    audioListener = CreateObject("AudioListener").AddComponent<AudioListener>();
    // Activate hides just the rigs in this list, so the three named ones must be in it, without
    // duplicates.
    for (const Ref<SceneObject>* rig : {&startingGridCamera, &playerCamera, &cinematicCamera})
        if (*rig && std::find(cameraList.begin(), cameraList.end(), *rig) == cameraList.end()) cameraList.push_back(*rig);
}

void CameraManager::Start() {
    // The race set-up may already have chosen a rig in its own first frame (the countdown
    // shows the player rig); starting over on the grid would undo that.
    if (activated_) return;
    Show(cinematicCamera, false);
    Show(startingGridCamera, true);
    Show(playerCamera, false);
}

void CameraManager::Activate(const Ref<SceneObject>& rig) {
    if (!rig) return;
    activated_ = true;
    for (const Ref<SceneObject>& camera : cameraList) {
        if (!camera) continue;
        if (camera == rig) {
            camera->SetActive(true);
            if (audioListener) {
                Transform& listener = audioListener->transform();
                listener.SetParent(&camera->transform(), false);
                listener.SetLocalPosition(Vector3::zero);
                listener.SetLocalRotation(Identity());
            }
        } else {
            camera->SetActive(false);
        }
    }
}

void CameraManager::SwicthBetweenReplayCameras() {
    // The first press leaves the cinematic rig; further ones step through the vehicle camera's
    // views.
    if (cinematicCamera && cinematicCamera->activeSelf()) {
        ActivatePlayerCamera();
    } else if (playerCamera && playerCamera->activeSelf()) {
        if (auto* vehicleCamera = playerCamera->GetComponentInParent<VehicleCamera>()) vehicleCamera->NextView();
    }
}

}  // namespace Vrak

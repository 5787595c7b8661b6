/*
 * Chooses a camera once in Start and copies its rotation every frame. While a race manager exists
 * only the race's camera manager is asked, without falling back to a vehicle camera.
 */
#include "world/BilboardRendVCcams.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/vehicle/VehicleCamera.h"
#include "race/CameraManager.h"
#include "race/RaceManager.h"

using namespace tolvan;

void BilboardRendVCcams::Start() {
    if (Vrak::RaceManager::instance) {
        if (const auto* cameras = FindObjectOfType<Vrak::CameraManager>()) cam = cameras->playerCamera;
    } else if (auto* vehicleCamera = FindObjectOfType<VehicleCamera>()) {
        cam = &vehicleCamera->gameObject();
    }
}

void BilboardRendVCcams::Update() {
    // With no camera the picture keeps its last rotation.
    if (const SceneObject* c = cam.get()) transform().SetRotation(c->transform().rotation());
}

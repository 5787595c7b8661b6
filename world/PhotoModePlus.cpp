/*
 * Enable switches between the following gameplay camera and manual control, and refuses to open
 * without a player car. The Move, Rotate and FOV methods write straight to the camera or the car,
 * while UpdateUI goes the other way and reads their present values into the sliders. The camera
 * references come from Start, which Enable repeats if they are still empty.
 */
#include "world/PhotoModePlus.h"

#include "online/FreeRoamManager.h"
#include "online/LazerRaceManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "race/RaceManager.h"

using namespace tolvan;

void PhotoModePlus::Start() {
    if (Camera) {
        CamTransform = &Camera->gameObject();
        // The type needs its namespace here because the member named Camera hides it.
        CameraComponent = Camera->GetComponentInChildren<tolvan::Camera>(true);
    }
}

Transform* PhotoModePlus::Cam() const {
    if (CamTransform) return &CamTransform->transform();
    return Camera ? &Camera->transform() : nullptr;
}

void PhotoModePlus::Enable(bool b) {
    if (!b) {
        if (Camera) Camera->SetEnabled(true);
        if (PlusUI) PlusUI->SetActive(false);
        active_ = false;
        return;
    }
    // Covers a call that comes before Start, or a Camera assigned after it.
    if (!CamTransform && Camera) Start();
    if (!Car) {
        // The first session that has a car wins: free roam, then race, then lazer race.
        if (_FreeRoamManager && _FreeRoamManager->PlayerCar) Car = _FreeRoamManager->PlayerCar;
        else if (_RaceManager && _RaceManager->_PlayerCar) Car = _RaceManager->_PlayerCar;
        else if (_LazerRaceManager && _LazerRaceManager->PlayerCar) Car = _LazerRaceManager->PlayerCar;
    }
    // Before the car has spawned there is nothing to pose: photo mode stays shut.
    if (!Car) {
        Log::Warning("Photo mode: there is no player car yet");
        // Leaving here, before the camera is disabled, lets normal play carry on.
        return;
    }
    if (Camera) Camera->SetEnabled(false);
    if (auto* body = Car->GetComponent<Rigidbody>()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    active_ = true;
    // The sliders are filled before the panel appears, so it opens on the current values.
    UpdateUI();
    if (PlusUI) PlusUI->SetActive(true);
}

namespace {
// Angles read from -180 to 180, so a slider centred on level shows a look up as negative.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

void PhotoModePlus::UpdateUI() {
    if (Transform* cam = Cam()) {
        const Vec3 angles = cam->eulerAngles();
        // An angle of 350 shows as -10. Filling the sliders without notifying keeps them from
        // turning the camera in response.
        if (RotationX) RotationX->SetValueWithoutNotify(Signed(angles.x));
        if (RotationY) RotationY->SetValueWithoutNotify(Signed(angles.y));
        if (RotationZ) RotationZ->SetValueWithoutNotify(Signed(angles.z));
    }
    if (FOV && CameraComponent) FOV->SetValueWithoutNotify(CameraComponent->fieldOfView);
    if (CarRotation && Car) CarRotation->SetValueWithoutNotify(Signed(Car->transform().eulerAngles().y));
}

void PhotoModePlus::MoveForward(float i) {
    // Follows the camera's own axis, so a tilted camera changes height too; a negative value moves
    // it back.
    if (Transform* cam = Cam()) cam->SetPosition(cam->position() + cam->forward() * i);
}

void PhotoModePlus::MoveSidekward(float i) {
    if (Transform* cam = Cam()) cam->SetPosition(cam->position() + cam->right() * i);
}

void PhotoModePlus::MoveUp(float i) {
    if (Transform* cam = Cam()) cam->SetPosition(cam->position() + cam->up() * i);
}

// Replaces one angle and keeps the other two; axis is 0 for x, 1 for y and 2 for z. The value is
// absolute, not added to the current angle.
void PhotoModePlus::SetCameraAngle(int axis, float degrees) {
    Transform* cam = Cam();
    if (!cam) return;
    Vec3 angles = cam->eulerAngles();
    angles[axis] = degrees;
    cam->SetEulerAngles(angles);
}

void PhotoModePlus::RotateUp(float i) { SetCameraAngle(0, i); }
void PhotoModePlus::RotateSidekward(float i) { SetCameraAngle(1, i); }
void PhotoModePlus::RotateForward(float i) { SetCameraAngle(2, i); }

void PhotoModePlus::SetFOV(float i) {
    if (CameraComponent) CameraComponent->fieldOfView = i;
}

void PhotoModePlus::RotateCar(float i) {
    if (!Car) return;
    Vec3 angles = Car->transform().eulerAngles();
    angles.y = i;
    Car->transform().SetEulerAngles(angles);
}

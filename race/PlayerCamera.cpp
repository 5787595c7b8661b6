/*
 * Places the race camera behind the player's car or on one of the viewpoints marked on it. Update
 * looks for the car until it finds one and reads the look, orbit and switch controls; LateUpdate
 * then moves the camera with the view that cameraMode selects. The index and cameraMode change
 * together in CycleCameraPositions, where -1 stands for the chase view and other values pick a
 * marker. The chase view also records the car's local velocity, which the next input read uses to
 * look back while reversing.
 */
#include "race/PlayerCamera.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "race/CameraManager.h"
#include "race/ChildCameraPosition.h"
#include "race/InputManager.h"
#include "race/ReplayManager.h"

namespace Vrak {

namespace {
constexpr float kReverseLookBackSpeed = -2;  // m/s along the car's own forward axis
constexpr float kAutoSnapDelay = 1;
constexpr float kAutoSnapRate = 2.5f;

float Yaw(const Transform& t) { return EulerYaw(t.rotation()); }
}  // namespace

void PlayerCamera::Start() {
    index = -1;
    if (auto* camera = GetComponent<Camera>()) camera->depth = -1;
}

void PlayerCamera::Update() {
    if (!target) FindTarget();
    if (InputManager::instance) ReadInput();
}

void PlayerCamera::FindTarget() {
    SceneObject* car = FindWithTag("Player");
    if (!car) return;
    target = car;
    rigid = car->GetComponent<Rigidbody>();
    for (ChildCameraPosition* marker : car->GetComponentsInChildren<ChildCameraPosition>())
        fixedCamPosition.emplace_back(marker->gameObject());
}

void PlayerCamera::ReadInput() {
    const InputManager& manager = *InputManager::instance;
    bool switchPressed = false;
    bool back = false;
    if (manager.inputDevice == InputManager::InputDevice::XboxController) {
        const auto& pad = manager.xboxControllerInput;
        switchPressed = Input::GetButtonDown(pad.switchCamera);
        lookLeft = Input::GetButton(pad.cameraLookLEFT);
        lookRight = Input::GetButton(pad.cameraLookRIGHT);
        back = Input::GetButton(pad.cameraLookBACK);
        orbitX = Input::GetAxis(pad.orbitXaxis);
        orbitY = Input::GetAxis(pad.orbitYaxis);
    } else {
        const auto& keys = manager.keyboardInput;
        switchPressed = Input::GetKeyDown(keys.switchCamera);
        lookLeft = Input::GetKey(keys.cameraLookLEFT);
        lookRight = Input::GetKey(keys.cameraLookRIGHT);
        back = Input::GetKey(keys.cameraLookBACK);
        orbitX = Input::GetAxis(keys.orbitXaxis);
        orbitY = Input::GetAxis(keys.orbitYaxis);
    }
    if (switchPressed) {
        index += 1;
        CycleCameraPositions();
    }
    // Holding left and right together counts as looking back. The velocity comes from the last
    // chase view update, so reversing at 2 m/s or faster turns the camera one frame later.
    lookBack = (lookLeft && lookRight) || back || velocityDir.z <= kReverseLookBackSpeed;
}

void PlayerCamera::SwitchCameras() {
    index += 1;
    CycleCameraPositions();
}

// Expects the caller to have stepped the index. With two markers the steps run 0, 1, then 2, which
// is past the end and returns to chase at -1; with no markers the first step already does.
void PlayerCamera::CycleCameraPositions() {
    // The cast matters: compared with an unsigned size, an index of -1 would become huge and take
    // this branch.
    if (index >= static_cast<int>(fixedCamPosition.size())) {
        if (target) currentRotationAngle = Yaw(target->transform());
        cameraMode = CameraMode::Chase;
        index = -1;
        if (ReplayManager::instance && ReplayManager::instance->replayState == ReplayManager::ReplayState::Playing &&
            CameraManager::instance)
            CameraManager::instance->ActivateCinematicCamera();
    } else if (index < 0) {
        cameraMode = CameraMode::Chase;  // a caller that did not step the index first
    } else {
        auto* marker = fixedCamPosition[index] ? fixedCamPosition[index]->GetComponent<ChildCameraPosition>() : nullptr;
        cameraMode = marker && marker->mode == CameraMode::FirstPerson ? CameraMode::FirstPerson : CameraMode::Fixed;
    }
}

// Undoes at most one full turn before limiting: -370 becomes -10, while -800 becomes -440 and ends
// at the minimum.
float PlayerCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void PlayerCamera::LateUpdate() {
    if (!target) return;
    switch (cameraMode) {
        case CameraMode::Chase: ChaseView(); break;
        case CameraMode::Fixed: FixedView(); break;
        case CameraMode::FirstPerson: FirstPersonView(); break;
    }
}

// Null in the chase view; the marker views then leave the camera where it was.
SceneObject* PlayerCamera::Marker() const {
    if (index < 0 || index >= static_cast<int>(fixedCamPosition.size())) return nullptr;
    return fixedCamPosition[index].get();
}

void PlayerCamera::ChaseView() {
    const float dt = Time::deltaTime();
    Transform& self = transform();
    const Transform& car = target->transform();
    const float targetYaw = Yaw(car);

    wantedHeight = car.position().y + height;
    currentHeight = self.position().y;
    // Height and yaw are read back from the camera itself, so the smoothing carries on from
    // wherever another view left it.
    currentRotationAngle = Yaw(self);
    if (!lookLeft && !lookRight && !lookBack) wantedRotationAngle = targetYaw;
    currentRotationAngle = LerpAngle(currentRotationAngle, wantedRotationAngle, Clamp01(dt * rotationDamping));
    currentHeight = Lerp(currentHeight, wantedHeight, Clamp01(heightDamping * dt));

    const Vec3 velocity = rigid ? rigid->velocity() : Vector3::zero;
    float wantedDistance = distance;
    // At the defaults, 40 m/s adds 2 metres to the base distance of 5.
    if (distanceBasedOnVelocity) wantedDistance += Magnitude(velocity) * distanceMultiplier;
    currentDistance = Lerp(currentDistance, wantedDistance, Clamp01(distanceZoomSpeed * dt));
    currentRotation = Euler(0, currentRotationAngle, 0);
    velocityDir = car.InverseTransformDirection(velocity);

    // These angles are set after this frame's smoothing, so they take effect in the next frame.
    // Later lines win, so looking back overrides either side.
    if (lookLeft) wantedRotationAngle = targetYaw - 90;
    if (lookRight) wantedRotationAngle = targetYaw + 90;
    if (lookBack) wantedRotationAngle = targetYaw + 180;

    const Vec3 carPosition = car.position();
    // Only the yaw is used, so the car's pitch and roll do not swing the camera. At yaw 0 and
    // distance 7 it sits 7 metres behind along z, at the smoothed height.
    wantedPosition = Vec3(carPosition.x, currentHeight, carPosition.z) - Rotate(currentRotation, Vector3::forward) * currentDistance;
    self.SetPosition(wantedPosition);
    self.LookAt(carPosition + Vec3(0, lookAtHeight, 0));
}

void PlayerCamera::FixedView() {
    if (SceneObject* marker = Marker())
        transform().SetPositionAndRotation(marker->transform().position(), marker->transform().rotation());
}

void PlayerCamera::FirstPersonView() {
    const float dt = Time::deltaTime();
    if (allowOrbit) {
        x += orbitX * xSpeed * dt;
        y -= orbitY * ySpeed * dt;
    }
    // After one second without orbit input the view eases back to the marker's own direction; any
    // input restarts the wait.
    if (orbitX == 0 && orbitY == 0) {
        autoSnapTimer += dt;
        if (autoSnapTimer >= kAutoSnapDelay && autoSnapRotation) {
            x = Lerp(x, 0.0f, dt * kAutoSnapRate);
            y = Lerp(y, 0.0f, dt * kAutoSnapRate);
        }
    } else {
        autoSnapTimer = 0;
    }
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    x = ClampAngle(x, xMinLimit, xMaxLimit);
    if (SceneObject* marker = Marker()) {
        const Transform& m = marker->transform();
        // Here y is the pitch and x the yaw. Multiplying on the right applies them in the marker's
        // frame, so the view turns with the car.
        transform().SetPositionAndRotation(m.position(), m.rotation() * Euler(y, x, 0));
    }
}

}  // namespace Vrak

/*
 * Places the camera for the player's car once per LateUpdate. A changed `playerCar` is taken
 * first: its distances are read, its view points looked up and the stored view restored. Then the
 * key is read and Place computes the pose for the current view. View changes here go through
 * SetView, which refuses a view whose point is missing and asks Place to jump instead of glide.
 * The rear view works differently: it parents the camera to the car, so leaving it has to put the
 * old parent back.
 */
#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleCameraConfig.h"
#include "platform/vehicle/VehicleCinematicCamera.h"
#include "platform/vehicle/VehicleRearCamera.h"

namespace tolvan {

namespace {
using Mode = VehicleCamera::CameraMode;
// The change-camera cycle; a view's place in it is the number stored under "Camera".
constexpr std::array<Mode, 7> kCycle{Mode::TPS, Mode::TPSFar, Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC, Mode::ORBIT};
// Stored number to view: the same as the cycle, and 7 for the top view.
constexpr std::array<Mode, 8> kRestore{Mode::TPS, Mode::TPSFar, Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC, Mode::ORBIT, Mode::TOP};

// The first match in Descendants order wins. Null when no child has the name, which makes the view
// that needs it unavailable.
SceneObject* FindChildNamed(const SceneObject& root, std::string_view name) {
    for (SceneObject* o : root.Descendants(true))
        if (o->name() == name) return o;
    return nullptr;
}
}  // namespace

void VehicleCamera::SetPlayerCar(SceneObject* car) {
    playerCar = car;
    if (car) TakeCar(*car);
}

void VehicleCamera::TakeCar(SceneObject& car) {
    takenCar_ = &car;
    if (auto* config = car.GetComponent<VehicleCameraConfig>()) {
        TPSDistance = config->distance;
        TPSHeight = config->height;
        TPSFarDistance = config->TPSFdistance;
        TPSFarHeight = config->TPSFheight;
        pivot = config->Pivot;
    }
    auto* rear = car.GetComponentInChildren<VehicleRearCamera>(true);
    rearCameraPoint = rear ? &rear->gameObject() : nullptr;
    hoodCameraPoint = FindChildNamed(car, "HoodCamera");
    wheelCameraPoint = FindChildNamed(car, "WheelCamera");
    // Must follow the lookups above, because SetView refuses a view whose point is not set. After
    // a refusal the mode stays as it was, and Place falls back to the chase view if that one is
    // unavailable too.
    RestoreStoredView();
    snap_ = true;
}

void VehicleCamera::RestoreStoredView() {
    const int stored = Settings::GetInt("Camera", 0);
    if (stored < 0 || stored >= static_cast<int>(kRestore.size())) return;
    SetView(kRestore[static_cast<size_t>(stored)]);
}

bool VehicleCamera::ViewAvailable(CameraMode mode) const {
    switch (mode) {
        case Mode::FPS: return static_cast<bool>(hoodCameraPoint);
        case Mode::WHEEL: return static_cast<bool>(wheelCameraPoint);
        case Mode::FIXED: return static_cast<bool>(fixedCamera);
        case Mode::CINEMATIC: return static_cast<bool>(cinematicCamera);
        case Mode::REAR: return static_cast<bool>(rearCameraPoint);
        default: return true;
    }
}

bool VehicleCamera::SetView(CameraMode mode) {
    if (!ViewAvailable(mode)) return false;
    if (inRear_ && mode != Mode::REAR) LeaveRear();
    cameraMode = mode;
    snap_ = true;
    if (mode == Mode::REAR) {
        // Saved only on entry. Choosing the rear view again while in it would otherwise record the
        // rear point itself as the parent to return to.
        if (!inRear_) parentBeforeRear_ = transform().parent();
        transform().SetParent(&rearCameraPoint->transform(), false);
        transform().SetLocalPosition(Vector3::zero);
        transform().SetLocalRotation(Identity());
        inRear_ = true;
    }
    return true;
}

void VehicleCamera::LeaveRear() {
    transform().SetParent(parentBeforeRear_, true);
    parentBeforeRear_ = nullptr;
    inRear_ = false;
}

void VehicleCamera::ChangeCamera() {
    // Stays -1 for a view outside the cycle (top or rear), so the first step lands on index 0, the
    // chase view.
    int at = -1;
    for (size_t i = 0; i < kCycle.size(); ++i)
        if (kCycle[i] == cameraMode) at = static_cast<int>(i);
    // From the hood view (2) with no wheel, fixed or cinematic point, the loop passes 3, 4 and 5
    // and stores 6 for orbit. That is the place in the cycle, not the enum value, which is 7.
    for (size_t step = 1; step <= kCycle.size(); ++step) {
        const size_t next = static_cast<size_t>(at + static_cast<int>(step)) % kCycle.size();
        if (!SetView(kCycle[next])) continue;
        // The fixed view is scene-bound: the next car starts in the chase view.
        Settings::SetInt("Camera", kCycle[next] == Mode::FIXED ? 0 : static_cast<int>(next));
        return;
    }
}

void VehicleCamera::OnOrbitDrag(Vec2 delta) {
    if (cameraMode != Mode::ORBIT) return;
    orbitX += delta.x * orbitXSpeed;
    // With the default speed and limits, a `delta.y` of 100 lowers the pitch by 20 degrees, from
    // 15 to the lower bound of -5.
    orbitY = std::clamp(orbitY - delta.y * orbitYSpeed, minOrbitY, maxOrbitY);
    dragged_ = true;
}

void VehicleCamera::LateUpdate() {
    SceneObject* car = playerCar.get();
    if (car != takenCar_) {
        if (car) TakeCar(*car);
        else takenCar_ = nullptr;
    }
    if (readChangeCameraKey && car && Input::GetKeyDown(changeCameraKey)) ChangeCamera();
    if (car) Place(Time::deltaTime());
    // Cleared after Place has read it, so a drag counts as held only for the next LateUpdate after
    // it arrives.
    dragged_ = false;
}

void VehicleCamera::Place(float dt) {
    SceneObject& car = *takenCar_;
    if (!ViewAvailable(cameraMode)) SetView(Mode::TPS);  // a view point was destroyed
    Transform& me = transform();
    const Transform& body = car.transform();
    const Vec3 target = pivot ? pivot->transform().position() : body.position() + Vector3::up;
    Vec3 heading = body.forward();
    heading.y = 0;
    // A car pointing straight up or down has no level heading; world forward then stands in, as a
    // zero vector cannot be normalized.
    heading = SqrMagnitude(heading) > 1e-6f ? Normalized(heading) : Vector3::forward;
    // At the default 8 and a 0.02 s frame the chase camera covers 16% of the remaining gap; a snap
    // covers all of it at once.
    const float follow = snap_ ? 1.0f : Clamp01(TPSSmooth * dt);
    snap_ = false;
    switch (cameraMode) {
        case Mode::TPS:
        case Mode::TPSFar: {
            const bool far = cameraMode == Mode::TPSFar;
            const Vec3 wanted = target - heading * (far ? TPSFarDistance : TPSDistance) +
                                Vector3::up * (far ? TPSFarHeight : TPSHeight);
            me.SetPosition(LerpUnclamped(me.position(), wanted, follow));
            me.LookAt(target);
            break;
        }
        case Mode::FPS:
        case Mode::WHEEL: {
            const Transform& point = (cameraMode == Mode::FPS ? hoodCameraPoint : wheelCameraPoint)->transform();
            me.SetPositionAndRotation(point.position(), point.rotation());
            break;
        }
        case Mode::FIXED:
            me.SetPosition(fixedCamera->transform().position());
            me.LookAt(target);
            break;
        case Mode::CINEMATIC:
            // Follow moves the point first; copying its pose before that would show the previous
            // frame's place.
            cinematicCamera->Follow(car, dt);
            me.SetPositionAndRotation(cinematicCamera->transform().position(), cinematicCamera->transform().rotation());
            break;
        case Mode::TOP:
            me.SetPositionAndRotation(target + Vector3::up * topHeight, Euler(90, EulerAngles(body.rotation()).y, 0));
            break;
        case Mode::ORBIT: {
            if (orbitOnlyWhileHeld && !dragged_) {
                orbitX = orbitX + (0 - orbitX) * Clamp01(2 * dt);  // swing back behind the car
            }
            // `orbitX` is relative to the car's heading, so 0 is straight behind and the view
            // turns with the car.
            const float yaw = EulerAngles(LookRotation(heading)).y + orbitX;
            const Quat look = Euler(orbitY, yaw, 0);
            me.SetPositionAndRotation(target - Rotate(look, Vector3::forward) * orbitDistance, look);
            break;
        }
        case Mode::REAR:
            break;  // parented at the rear point
    }
}

}  // namespace tolvan

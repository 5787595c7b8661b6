#pragma once
// The camera that follows the player's vehicle: chase, far chase, hood, wheel, fixed,
// cinematic, top, orbit and rear views. It takes a car when `playerCar` changes (or
// through SetPlayerCar), reads the car's camera config and view points, and restores the
// view stored under "Camera"; changing the view by the player stores it again.
#include <array>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/input/KeyCode.h"

namespace tolvan {

class SceneObject;
class Transform;
class VehicleCinematicCamera;

class VehicleCamera : public Component {
public:
    enum class CameraMode { TPS = 0, TPSFar = 1, FPS = 2, WHEEL = 3, FIXED = 4, CINEMATIC = 5, TOP = 6, ORBIT = 7, REAR = 8 };

    Ref<SceneObject> playerCar;
    CameraMode cameraMode = CameraMode::TPS;

    float TPSDistance = 6;
    float TPSHeight = 2;
    float TPSFarDistance = 10;
    float TPSFarHeight = 3.5f;
    float TPSSmooth = 8;  // share of the way to the wanted place per second
    Ref<SceneObject> pivot;  // the follow point; the car when empty

    Ref<SceneObject> hoodCameraPoint;  // from the car: a child named "HoodCamera"
    Ref<SceneObject> wheelCameraPoint;  // from the car: a child named "WheelCamera"
    Ref<SceneObject> rearCameraPoint;  // from the car: the first VehicleRearCamera
    Ref<SceneObject> fixedCamera;  // scene points
    Ref<VehicleCinematicCamera> cinematicCamera;

    float topHeight = 18;
    float orbitDistance = 8;
    float orbitX = 0;  // yaw around the car, degrees
    float orbitY = 15;  // pitch, degrees
    float orbitXSpeed = 0.3f;  // degrees per pixel dragged
    float orbitYSpeed = 0.2f;
    float minOrbitY = -5, maxOrbitY = 80;
    bool orbitOnlyWhileHeld = false;  // the orbit swings back behind the car when let go

    bool readChangeCameraKey = true;
    KeyCode changeCameraKey = KeyCode::V;  // as the race framework's camera key and the README

    void LateUpdate() override;

    void SetPlayerCar(SceneObject* car);
    // The player's change-camera input: the next view of the cycle, stored under "Camera".
    void ChangeCamera();
    void NextView() { ChangeCamera(); }
    // Direct selection (the rear view is only reached this way); false when not offered.
    bool SetView(CameraMode mode);
    bool ViewAvailable(CameraMode mode) const;
    int currentView() const { return static_cast<int>(cameraMode); }
    // The orbit view's drag handler; ignored in every other view.
    void OnOrbitDrag(Vec2 delta);

private:
    void TakeCar(SceneObject& car);
    void RestoreStoredView();
    void Place(float dt);
    void LeaveRear();

    SceneObject* takenCar_ = nullptr;
    bool snap_ = true;
    bool dragged_ = false;
    Transform* parentBeforeRear_ = nullptr;
    bool inRear_ = false;
};

}  // namespace tolvan

#pragma once
// The race framework's own follow camera: a chase view that trails the player's car and
// the fixed and first-person viewpoints the car marks, with look-left/right/back controls.
#include <vector>

#include "common/Platform.h"
#include "platform/physics/Rigidbody.h"

namespace Vrak {

class PlayerCamera : public Component {
public:
    enum class CameraMode { Chase = 0, Fixed = 1, FirstPerson = 2 };

    CameraMode cameraMode = CameraMode::Chase;
    Ref<Rigidbody> rigid;
    Ref<SceneObject> target;  // the car tagged "Player"
    float distance = 5;
    float height = 1.5f;
    float lookAtHeight = 0.5f;
    float heightDamping = 5;
    float rotationDamping = 2.5f;
    float distanceZoomSpeed = 5;
    float distanceMultiplier = 0.05f;  // extra metres per m/s
    bool distanceBasedOnVelocity = true;
    float currentDistance = 0;
    float wantedRotationAngle = 0;
    float wantedHeight = 0;
    float currentRotationAngle = 45;
    float currentHeight = 0;
    Quat currentRotation{1, 0, 0, 0};
    Vec3 wantedPosition{0, 0, 0};
    Vec3 velocityDir{0, 0, 0};  // the car's velocity in its own frame
    bool lookLeft = false;
    bool lookRight = false;
    bool lookBack = false;
    float xSpeed = 100;
    float ySpeed = 100;
    float yMinLimit = -20;
    float yMaxLimit = 30;
    float xMinLimit = -60;
    float xMaxLimit = 60;
    float x = 0;
    float y = 0;
    bool allowOrbit = true;
    bool autoSnapRotation = true;
    float orbitX = 0;
    float orbitY = 0;
    float autoSnapTimer = 0;
    std::vector<Ref<SceneObject>> fixedCamPosition;
    int index = -1;  // -1: the chase view

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void SwitchCameras();
    void CycleCameraPositions();
    static float ClampAngle(float angle, float min, float max);

    static void BindMethods(MethodTable<PlayerCamera>& t) {
        t.Bind("SwitchCameras", &PlayerCamera::SwitchCameras);
        t.Bind("CycleCameraPositions", &PlayerCamera::CycleCameraPositions);
    }

private:
    void FindTarget();
    void ReadInput();
    void ChaseView();
    void FixedView();
    void FirstPersonView();
    SceneObject* Marker() const;
};

}  // namespace Vrak

#pragma once
// Photo mode: the gameplay camera stops following the car and is moved and turned by the
// photo panel's controls, which also set its field of view and turn the car about its
// vertical axis. Entering stops the player's car, found once through whichever session the
// scene holds and kept for later entries; the shutter beside it leaves photo mode.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleCamera.h"

class FreeRoamManager;
class LazerRaceManager;
namespace Vrak {
class RaceManager;
}

class PhotoModePlus : public tolvan::Component {
public:
    tolvan::Ref<tolvan::VehicleCamera> Camera;
    tolvan::Ref<tolvan::SceneObject> CamTransform;      // the camera's object, taken at the first frame
    tolvan::Ref<tolvan::Camera> CameraComponent;        // the first camera at or under it
    tolvan::Ref<FreeRoamManager> _FreeRoamManager;
    tolvan::Ref<Vrak::RaceManager> _RaceManager;
    tolvan::Ref<LazerRaceManager> _LazerRaceManager;
    tolvan::Ref<tolvan::SceneObject> Car;
    tolvan::Ref<tolvan::Slider> RotationX, RotationY, RotationZ, FOV, CarRotation;
    tolvan::Ref<tolvan::SceneObject> PlusUI;

    bool active() const { return active_; }

    void Start() override;
    void Enable(bool b);
    void UpdateUI();
    void MoveForward(float i);
    void MoveSidekward(float i);
    void MoveUp(float i);
    void RotateUp(float i);
    void RotateSidekward(float i);
    void RotateForward(float i);
    void SetFOV(float i);
    void RotateCar(float i);

    static void BindMethods(tolvan::MethodTable<PhotoModePlus>& t) {
        t.Bind("Enable", &PhotoModePlus::Enable);
        t.Bind("UpdateUI", &PhotoModePlus::UpdateUI);
        t.Bind("MoveForward", &PhotoModePlus::MoveForward);
        t.Bind("MoveSidekward", &PhotoModePlus::MoveSidekward);
        t.Bind("MoveUp", &PhotoModePlus::MoveUp);
        t.Bind("RotateUp", &PhotoModePlus::RotateUp);
        t.Bind("RotateSidekward", &PhotoModePlus::RotateSidekward);
        t.Bind("RotateForward", &PhotoModePlus::RotateForward);
        t.Bind("SetFOV", &PhotoModePlus::SetFOV);
        t.Bind("RotateCar", &PhotoModePlus::RotateCar);
    }

private:
    tolvan::Transform* Cam() const;
    void SetCameraAngle(int axis, float degrees);
    bool active_ = false;
};

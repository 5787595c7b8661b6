#pragma once
// A screen area whose drags swing the vehicle camera round the car, only while the camera
// is in its orbit view (then the orbit swings back when let go).
#include "platform/engine/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/vehicle/VehicleCamera.h"

class VC_DragCam : public tolvan::Component, public tolvan::DragHandler {
public:
    tolvan::Ref<tolvan::VehicleCamera> cam;

    void CameraOrbitDrag(const tolvan::PointerEventData& data) {
        if (!cam || cam->cameraMode != tolvan::VehicleCamera::CameraMode::ORBIT) return;
        cam->orbitOnlyWhileHeld = true;
        cam->OnOrbitDrag(data.delta);
    }
    void OnDrag(tolvan::PointerEventData& data) override { CameraOrbitDrag(data); }
};

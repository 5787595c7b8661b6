#pragma once
// The zoom key: while Z is held the camera's field of view eases to 30 degrees, else to 45.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

class CameraZoom : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Camera> Cam;  // the own camera
    float FOW = 45;                   // the wanted field of view

    void Start() override { Cam = GetComponent<tolvan::Camera>(); }
    void Update() override {
        FOW = tolvan::Input::GetKey(tolvan::KeyCode::Z) ? 30.0f : 45.0f;
        if (Cam) Cam->fieldOfView = tolvan::Lerp(Cam->fieldOfView, FOW, tolvan::Time::deltaTime() * 3);
    }
};

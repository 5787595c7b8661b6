#pragma once
// The showroom's orbit camera: circles the shown car's camera point, turned by dragging
// over the drag area (one finger or the mouse) and zoomed by pinching or the wheel;
// angles and distance follow their targets smoothly.
#include "common/Platform.h"
#include "platform/input/Touch.h"

namespace Vrak {

class MenuCamera : public Component {
public:
    Ref<SceneObject> target;  // the point orbited
    float zoomMultiplier = 8;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 0.5f;
    float distanceMax = 15;
    float newDistance = 5;
    bool orbit = false;
    bool allowTouchOrbit = false;
    Touch touch;
    bool canOrbit = false;
    float distance = 5;
    float x = 0;
    float y = 0;
    float velX = 0;
    float velY = 0;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void MouseOverRectTransform(bool isOver) { canOrbit = isOver; }
    void SetValues(float xVal, float yVal) {
        velX = xVal;
        velY = yVal;
    }
    void SetTarget(SceneObject* point) { target = point; }
    static float ClampAngle(float angle, float min, float max);

    static void BindMethods(MethodTable<MenuCamera>& t) {
        t.Bind("MouseOverRectTransform", &MenuCamera::MouseOverRectTransform);
        t.Bind("SetValues", &MenuCamera::SetValues);
    }

private:
    // Fingers on the screen drive it when there are any; a desktop has only the mouse.
    bool UsingTouch() const;
};

}  // namespace Vrak

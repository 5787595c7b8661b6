#pragma once
// A model viewer's camera: the axes turn a pivot (pitch limited), the scroll wheel zooms,
// and the camera follows the pivot at the smoothed distance, 5 % of the way each frame.
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ModelViewControls : public tolvan::Component {
public:
    int yMinLimit = 0;
    int yMaxLimit = 90;
    tolvan::Quat desiredRotation{1, 0, 0, 0};
    tolvan::Quat rotation{1, 0, 0, 0};
    float yDeg = 15;
    float xDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 3;
    // A minimum above the maximum would make the clamp jump between the two every frame.
    float maxDistance = 9;
    float minDistance = 2;
    float sensitivity = 1.25f;
    tolvan::Ref<tolvan::SceneObject> targetObject;
    tolvan::Ref<tolvan::SceneObject> camObject;
    float Zoom = 0;
    float ZoomMin = -4;
    float ZoomMax = 4;
    float ZoomMultplier = 8;

    void Start() override;
    void Update() override { CameraControlUpdate(); }
    void CameraControlUpdate();
    // Wraps once past ±360, then clamps to [min, max], the lower bound tested first.
    static float ClampAngle(float angle, float min, float max);
    // The distance bounds as given, or swapped when the scene set them the wrong way round.
    float ClampDistance(float distance) const;
};

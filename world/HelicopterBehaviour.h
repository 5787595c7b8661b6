#pragma once
// The police helicopter: drifts after the chased car, ever tighter, and at night points
// its searchlight at it.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class HelicopterBehaviour : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Target;
    tolvan::Ref<tolvan::SceneObject> Spot;
    tolvan::Ref<tolvan::SceneObject> Body;
    tolvan::Ref<tolvan::SceneObject> LightBeam;

    void Start() override;
    void Update() override;

    // What the set-up keeps: the searchlight at night from quality 1, the beam from quality 2 with "Bloom" 1.
    static bool KeepsSpot(int qualityLevel, int weatherState) { return qualityLevel >= 1 && weatherState == 2; }
    static bool KeepsBeam(int qualityLevel, int bloom) { return qualityLevel >= 2 && bloom == 1; }
    // The share of the way to the car covered in a frame of `deltaTime`, `seconds` after the
    // helicopter came: loose at first, ever tighter, the same at any frame rate, never past the car.
    static float Pull(float seconds, float deltaTime);

private:
    float since_ = 0;  // seconds since this helicopter came
};

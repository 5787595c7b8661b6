#pragma once
// A sky dome that travels with a camera and, once the camera's view distance is set, is
// sized to it so the dome's edge stays inside what the camera draws.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class FakeDome : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> target;  // carries a camera; normally the gameplay camera

    void Start() override;
    void LateUpdate() override;

private:
    tolvan::Routine SizeToView();
};

#pragma once
// Keeps the object over its target: at the target's ground position (its own height kept)
// with `VetexParent`, otherwise `Yset` above the target.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

class ParentObject : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Target;
    bool VetexParent = false;
    float Yset = 0;

    void Update() override {
        if (!Target) return;
        const tolvan::Vec3 t = Target->transform().position();
        transform().SetPosition({t.x, VetexParent ? transform().position().y : t.y + Yset, t.z});
    }
};

#pragma once
// Stands 2 units up over its target, facing opposite to the target's heading.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

class ParentWithVertex : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Target;

    void Update() override {
        if (!Target) return;
        const tolvan::Transform& t = Target->transform();
        transform().SetPosition({t.position().x, 2, t.position().z});
        transform().SetRotation(tolvan::Euler(0, tolvan::EulerYaw(t.rotation()) + 180, 0));
    }
};

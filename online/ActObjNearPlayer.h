#pragma once
// Shows an object only while something is inside this volume, so a sign or props are
// active only near the car. Any object counts, and the first to leave hides it.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class ActObjNearPlayer : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Obj;

    void OnTriggerEnter(tolvan::Collider&) override {
        if (Obj) Obj->SetActive(true);
    }
    void OnTriggerExit(tolvan::Collider&) override {
        if (Obj) Obj->SetActive(false);
    }
};

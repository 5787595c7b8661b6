#pragma once
// Keeps a heavy mesh collider out of the physics while the camera is far from it: once a
// second it measures the distance to `Target` and switches the collider on within
// `EnableDistance`, off beyond. Online it removes itself and the collider stays as it is,
// since another player's car may be near it.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/MeshCollider.h"

class ColliderOptimization : public tolvan::Component {
public:
    tolvan::Ref<tolvan::MeshCollider> _collider;  // the own one when not set
    tolvan::Ref<tolvan::SceneObject> Target;      // the main camera's object when not set
    float Distance = 0;                           // last measured
    float EnableDistance = 30;

    void Start() override;
    void GetDistance();
    void EnableColl();
    void DisableColl();

    static void BindMethods(tolvan::MethodTable<ColliderOptimization>& t) {
        t.Bind("GetDistance", &ColliderOptimization::GetDistance);
        t.Bind("EnableColl", &ColliderOptimization::EnableColl);
        t.Bind("DisableColl", &ColliderOptimization::DisableColl);
    }
};

#pragma once
// The loading window's spinner, turned about its own z axis.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace Pellum {

class LoadingViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> RotatorTarget;
    float Speed = 0;  // degrees per second

    void Update() override;
};

}  // namespace Pellum

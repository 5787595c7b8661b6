#pragma once
// A car's own camera distances and follow point, read when the vehicle camera takes it.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {

class SceneObject;

class VehicleCameraConfig : public Component {
public:
    float distance = 10;  // chase view
    float height = 5;
    float TPSFdistance = 10;  // far chase view
    float TPSFheight = 5;
    Ref<SceneObject> Pivot;  // the point the camera follows; the car itself when empty
};

}  // namespace tolvan

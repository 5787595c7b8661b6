#pragma once
// Pans a camera by dragging: while the primary pointer is held, the camera moves by the
// world distance the pointer travelled since the press, on the camera's height.
#include "platform/core/math.h"
#include "platform/engine/Component.h"

class ViewDrag : public tolvan::Component {
public:
    tolvan::Vec3 hit_position{0};
    tolvan::Vec3 current_position{0};
    tolvan::Vec3 camera_position{0};
    bool invert = false;
    bool yBecomesZ = true;
    float speed = 2;

    void Update() override;
    void LeftMouseDrag();
};

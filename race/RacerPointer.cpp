/*
 * Each frame it copies the car's x, z and yaw but keeps its own height; without a target it
 * destroys its object.
 */
#include "race/RacerPointer.h"

namespace Vrak {

void RacerPointer::Update() {
    if (!target) {
        Destroy(gameObject());
        return;
    }
    const Transform& car = target->transform();
    const Vec3 p = car.position();
    transform().SetPositionAndRotation({p.x, height, p.z}, Euler(0, EulerYaw(car.rotation()), 0));
}

}  // namespace Vrak

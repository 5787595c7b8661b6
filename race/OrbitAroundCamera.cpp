/*
 * Copies the target's position and rotation once; nothing here follows it afterwards.
 */
#include "race/OrbitAroundCamera.h"

namespace Vrak {

void OrbitAroundCamera::StartAnimation(SceneObject& target) {
    transform().SetPositionAndRotation(target.transform().position(), target.transform().rotation());
}

}  // namespace Vrak

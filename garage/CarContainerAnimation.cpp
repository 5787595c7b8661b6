/*
 * The turn ignores elapsed time, so its speed follows the frame rate.
 */
#include "garage/CarContainerAnimation.h"

#include "platform/engine/SceneObject.h"

using namespace tolvan;

void CarContainerAnimation::Update() { transform().Rotate(Vector3::up, RotationIntensity, Space::Self); }

/*
 * Circles a point around a car at a fixed radius and height. The pose is rebuilt from the car's
 * position and the accumulated angle on each call; at the default speed a lap takes 30 seconds.
 */
#include "platform/vehicle/VehicleCinematicCamera.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"

namespace tolvan {

void VehicleCinematicCamera::Awake() {
    if (Settings::GetInt("TrailerMode", 0) != 1) gameObject().world().Destroy(*this);
}

void VehicleCinematicCamera::Follow(const SceneObject& car, float dt) {
    angle_ += degreesPerSecond * dt;
    const Vec3 centre = car.transform().position();
    const Vec3 offset = Rotate(AngleAxis(angle_, Vector3::up), Vector3::back * radius) + Vector3::up * height;
    transform().SetPosition(centre + offset);
    transform().LookAt(centre + Vector3::up);
}

}  // namespace tolvan

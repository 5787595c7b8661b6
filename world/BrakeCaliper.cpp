/*
 * Hangs the caliper on a new pivot under the wheel collider's object, then moves only that pivot
 * after each frame's updates: its height comes from the wheel model and its yaw from Wheel. A
 * missing wheel disables the component in Start.
 */
#include "world/BrakeCaliper.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/vehicle/VehicleWheel.h"

using namespace tolvan;

void BrakeCaliper::Start() {
    VehicleWheel* wheel = wheelCollider.get();
    if (!wheel) {
        Log::Errorf("No wheel is selected for this caliper: {}", name());
        SetEnabled(false);
        return;
    }
    if (!Wheel) Wheel = wheel->wheelModel;
    SceneObject& pivot = wheel->gameObject().CreateChild("Pivot_" + name());
    pivot.transform().SetLocalPosition(Vector3::zero);
    pivot.transform().SetLocalRotation(Identity());
    transform().SetParent(&pivot.transform(), true);
    newPivot = pivot;
    defLocalRotation = pivot.transform().localRotation();
}

void BrakeCaliper::LateUpdate() {
    VehicleWheel* wheel = wheelCollider.get();
    SceneObject* pivot = newPivot.get();
    if (!wheel || !wheel->wheelModel || !wheel->collider() || !pivot || !Wheel) return;
    Transform& p = pivot->transform();
    const Vec3 at = p.position();
    // Only the height is taken over; x and z stay the pivot's own.
    p.SetPosition({at.x, wheel->wheelModel->transform().position().y, at.z});
    // Past a quarter turn of spin the model's angles flip through 180 degrees of yaw: that band is skipped.
    const float y = Wheel->transform().localEulerAngles().y;
    // A yaw of 30 or 330 is applied, while 180 leaves the previous steering in place.
    if ((y >= 0 && y < 120) || (y > 220 && y <= 360)) p.SetLocalRotation(defLocalRotation * AngleAxis(y, Vector3::up));
    rotation = y;
}

/*
 * Places the drawn wheel on its collider and switches the tyre smoke, once per frame after the
 * Update calls. The smoke depends on the shared particle setting as well as on the slip of the
 * current ground contact.
 */
#include "platform/vehicle/VehicleWheel.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/VehicleSettings.h"

namespace tolvan {

void VehicleWheel::Awake() {
    if (!wheelCollider) wheelCollider = GetComponent<WheelCollider>();
}

void VehicleWheel::LateUpdate() {
    UpdateModel();
    if (ParticleSystem* smoke = wheelSmoke.get())
        smoke->emissionEnabled = VehicleSettings::Instance().useParticles && Slipping();
}

bool VehicleWheel::Slipping() const {
    WheelHit hit;
    // The hit is filled only on contact, so the slips below are read only after this check.
    if (!wheelCollider || !wheelCollider->GetGroundHit(hit)) return false;
    return std::fabs(hit.sidewaysSlip) > kSmokeSidewaysSlip || std::fabs(hit.forwardSlip) > kSmokeForwardSlip;
}

void VehicleWheel::UpdateModel() {
    WheelCollider* wc = wheelCollider.get();
    SceneObject* model = wheelModel.get();
    if (!wc || !model) return;
    Vec3 position;
    Quat rotation;
    wc->GetWorldPose(position, rotation);
    // Camber leans the wheel about the car's forward axis, mirrored on the left side.
    const float lean = leftSide ? -camber : camber;
    // The forward axis is in world space, so the lean multiplies from the left, on top of the
    // collider's steering and spin.
    if (lean != 0) rotation = AngleAxis(lean, wc->transform().forward()) * rotation;
    model->transform().SetPositionAndRotation(position, rotation);
}

}  // namespace tolvan

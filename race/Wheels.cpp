/*
 * Finds the wheel collider on demand and passes the vehicle's suspension and mass values to it.
 */
#include "race/Wheels.h"

namespace Vrak {

void Wheels::SetupWheelComponents() {
    // A collider already assigned is kept; the lookup only fills an empty reference.
    if (!wheelCollider) wheelCollider = GetComponent<WheelCollider>();
}

void Wheels::SetupWheelCollider(float mass, float spring, float damper) {
    SetupWheelComponents();
    WheelCollider* wheel = wheelCollider.get();
    if (!wheel) return;
    JointSpring suspension = wheel->suspensionSpring;
    suspension.spring = spring;
    suspension.damper = damper;
    wheel->suspensionSpring = suspension;
    wheel->mass = mass;
    wheel->wheelDampingRate = 1;
}

}  // namespace Vrak

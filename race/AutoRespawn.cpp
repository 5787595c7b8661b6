#include "race/AutoRespawn.h"

#include "online/RoamSession.h"
#include "race/Statistics.h"

namespace Vrak {

namespace {
constexpr float kFallenHeight = -16;
constexpr float kCheckPeriod = 2;
constexpr Vec3 kFreeRoamPoint{-1064, -0.5f, -5};
}  // namespace

void AutoRespawn::Start() {
    rigid = GetComponent<Rigidbody>();
    // The laser-race map shares the city's way back: a road through the fall-out point.
    IsFreeRoam = FindObjectOfType<RoamSession>() != nullptr;
    _stat = GetComponent<Statistics>();
    InvokeRepeating("CheckRespawn", kCheckPeriod, kCheckPeriod);
}

void AutoRespawn::CheckRespawn() {
    Transform& t = transform();
    if (t.position().y > kFallenHeight) return;
    if (rigid) rigid->SetVelocity(Vector3::zero);
    if (IsFreeRoam) {
        t.SetPosition(kFreeRoamPoint);
        return;
    }
    // A car without bookkeeping (a ghost copy) or before its marker exists has nowhere to go.
    if (!_stat || !_stat->target) {
        if (!reportedNoMarker_) Log::Warningf("AutoRespawn: {} has no progress marker to return to", name());
        reportedNoMarker_ = true;
        return;
    }
    const Transform& marker = _stat->target->transform();
    t.SetPositionAndRotation(marker.position(), marker.rotation());
}

}  // namespace Vrak

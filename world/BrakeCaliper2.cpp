#include "world/BrakeCaliper2.h"

#include "common/CarKeys.h"
#include "platform/engine/SceneObject.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;

void BrakeCaliper2::Start() {
    const auto suffix = Front ? Vrak::CarKeys::kFrontCamber : Vrak::CarKeys::kBackCamber;
    Camber = -Settings::GetFloat(Vrak::CarKeys::ForCar(CarName, suffix), 0);
}

void BrakeCaliper2::LateUpdate() {
    SceneObject* wheel = Wheel.get();
    if (!wheel) return;
    const Transform& w = wheel->transform();
    const Quat q = w.localRotation();
    Transform& t = transform();
    if (Camber >= 0 && Camber <= 0.1f) {
        const Vec3 e = EulerAngles(q);
        t.SetLocalRotation(Euler(90, e.y, e.z));
    } else {
        // The raw tilt is not a unit rotation; normalised it keeps its direction and no longer scales the caliper.
        t.SetLocalRotation(glm::normalize(Quat(0.7f, 0.7f, q.y + offset.y, q.z + offset.z)));
    }
    t.SetLocalPosition(w.localPosition());
}

#include "race/CinematicCamera.h"

#include <limits>

#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"

namespace Vrak {

void CinematicCamera::Start() {
    if (CameraPositionsParent)
        for (SceneObject* point : CameraPositionsParent->Descendants(false)) cameraPositions.emplace_back(*point);
}

void CinematicCamera::Update() {
    if (target) return;
    // Online every player's car carries the tag; the camera follows the one this client drives.
    for (SceneObject* car : gameObject().world().FindGameObjectsWithTag("Player")) {
        const auto* view = car->GetComponent<NetworkView>();
        if (!view || view->IsMine()) {
            target = car;
            return;
        }
    }
}

void CinematicCamera::LateUpdate() {
    if (!target || cameraPositions.empty()) return;
    const Vec3 carPosition = target->transform().position();
    SceneObject* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<SceneObject>& point : cameraPositions) {
        if (!point) continue;
        const float d = SqrMagnitude(point->transform().position() - carPosition);
        if (d < best) {
            best = d;
            closest = point.get();
        }
    }
    if (!closest) return;
    closestPosition = closest;
    Transform& self = transform();
    self.SetPosition(closest->transform().position());
    self.LookAt(carPosition);

    // A viewpoint right on the car would divide by zero: that is as close as it gets.
    const float distance = Distance(self.position(), carPosition);
    const float factor = distance > kEpsilon ? Clamp01(FOVtime / distance) : 1.0f;
    const float wanted = Lerp(MaxFOV, MinFOV, factor);
    if (auto* camera = GetComponentInChildren<Camera>())
        camera->fieldOfView = Lerp(camera->fieldOfView, wanted, Time::unscaledDeltaTime());
}

}  // namespace Vrak

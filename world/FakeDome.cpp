#include "world/FakeDome.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"

using namespace tolvan;

namespace {
constexpr float kViewShare = 0.7f;  // the dome's radius as a share of the camera's far clip
}

void FakeDome::Start() { StartCoroutine(SizeToView()); }

void FakeDome::LateUpdate() {
    if (target) transform().SetPosition(target->transform().position());
}

Routine FakeDome::SizeToView() {
    // The camera options set the far clip at the camera's first frame; a second later it holds.
    co_await Wait(1);
    const Camera* camera = target ? target->GetComponent<Camera>() : nullptr;
    if (!camera) {
        Log::Warningf("Sky dome \"{}\" has no camera to size itself to; it keeps its size", gameObject().name());
        co_return;
    }
    const float far = camera->farClipPlane;
    const Vec3 scale = transform().localScale();
    transform().SetLocalScale({kViewShare * far, kViewShare * far, scale.z});
}

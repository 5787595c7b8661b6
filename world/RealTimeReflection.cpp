#include "world/RealTimeReflection.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CubemapRender.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"

using namespace tolvan;

namespace {
constexpr int kHighQualityFrom = 2;  // the quality level from which the sharper cubemap is used
}

int RealTimeReflection::FaceAt(int frameCount) { return ((frameCount % kCubemapFaces) + kCubemapFaces) % kCubemapFaces; }

void RealTimeReflection::Start() {
    if (!cam) cam = GetComponent<Camera>();
    map = QualitySettings::GetQualityLevel() >= kHighQualityFrom ? HQmap : LQmap;
    if (!cam || !map) {
        Log::Warningf("Live reflection \"{}\" has no {}; the scene keeps its reflection", gameObject().name(),
                      cam ? "cubemap" : "camera");
        return;
    }
    RenderToCubemap(*cam, map);
}

void RealTimeReflection::LateUpdate() {
    if (!cam || !map) return;
    RenderToCubemap(*cam, map, 1 << FaceAt(World::Current().frameCount()));
    RenderSettings::customReflection = map;
}

void RealTimeReflection::OnDestroy() {
    // The scene's look outlives its scene: a next scene without a reflection of its own
    // must not mirror a cubemap that nothing draws any more.
    if (map && RenderSettings::customReflection == map) RenderSettings::customReflection.reset();
}

#include "scenes/SkyAndReflections.h"

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CubemapRender.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ReflectionProbe.h"
#include "world/FakeDome.h"
#include "world/RealTimeReflection.h"
#include "world/RefreshProbe.h"
#include "world/SkyDome.h"

namespace tolvan::scenes {
namespace {
constexpr int kFaceShare = 4;
// The reflection sees the nearby street and the sky; far detail is lost in a small face anyway.
constexpr float kReflectionReach = 400;
constexpr int kProbeSize = 64;
}  // namespace

int LowReflectionSize() { return QualitySettings::preset(1).reflectionSize / kFaceShare; }
int HighReflectionSize() { return QualitySettings::preset(2).reflectionSize / kFaceShare; }

void AddSkyAndReflections(World& world, Scene& scene, SceneObject& gameplayCamera) {
    world.CreateObject("Fake Dome", scene).AddComponent<FakeDome>().target = gameplayCamera;
    world.CreateObject("Sky Dome", scene).AddComponent<SkyDome>();

    SceneObject& eye = world.CreateObject("Reflection Camera", scene);
    eye.transform().SetParent(&gameplayCamera.transform(), false);
    auto& camera = eye.AddComponent<Camera>();
    camera.SetEnabled(false);  // draws only into the cubemap, never to the screen
    camera.farClipPlane = kReflectionReach;
    if (const auto* main = gameplayCamera.GetComponent<Camera>()) camera.cullingMask = main->cullingMask;
    auto& live = eye.AddComponent<RealTimeReflection>();
    live.cam = camera;
    live.LQmap = MakeCubemapTarget(LowReflectionSize(), "Live Reflection Low");
    live.HQmap = MakeCubemapTarget(HighReflectionSize(), "Live Reflection High");
}

void AddRefreshedProbe(World& world, Scene& scene, float x, float y, float z, float delay) {
    SceneObject& o = world.CreateObject("Reflection Probe", scene);
    o.transform().SetPosition({x, y, z});
    auto& probe = o.AddComponent<ReflectionProbe>();
    probe.resolution = kProbeSize;
    probe.size = {60, 20, 60};
    o.AddComponent<RefreshProbe>().RefreshRate = delay;
}

}  // namespace tolvan::scenes

#include "scenes/SkyAndReflections.h"

#include <cmath>

#include "platform/engine/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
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
constexpr int kRingSegments = 96;

// Far hills all round as a ring of unit radius in its own x-y plane, their height along its z
// in metres: the dome scales the radius to the view distance and leaves the height.
std::shared_ptr<Mesh> HorizonRing() {
    auto mesh = std::make_shared<Mesh>();
    const Color haze{0.34f, 0.4f, 0.4f, 1};
    for (int k = 0; k <= kRingSegments; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / kRingSegments;
        const float s3 = std::sin(3 * a), s7 = std::sin(7 * a + 1);
        const float height = 18 + 22 * s3 * s3 + 10 * s7 * s7;
        const Vec3 out{std::cos(a), std::sin(a), 0};
        mesh->vertices.push_back({out.x, out.y, -30});
        mesh->vertices.push_back({out.x, out.y, height});
        for (int i = 0; i < 2; ++i) {
            mesh->normals.push_back(-out);  // lit as seen from inside
            mesh->colors.push_back(haze);
        }
    }
    for (int k = 0; k < kRingSegments; ++k) {
        const int b = 2 * k;
        // Both sides, so the ring shows whichever way the dome's turn leaves its faces.
        mesh->triangles.insert(mesh->triangles.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3, b, b + 2, b + 1, b + 2, b + 3, b + 1});
    }
    mesh->RecalculateBounds();
    return mesh;
}
}  // namespace

int LowReflectionSize() { return QualitySettings::preset(1).reflectionSize / kFaceShare; }
int HighReflectionSize() { return QualitySettings::preset(2).reflectionSize / kFaceShare; }

void AddSkyAndReflections(World& world, Scene& scene, SceneObject& gameplayCamera) {
    SceneObject& dome = world.CreateObject("Fake Dome", scene);
    dome.transform().SetRotation(Euler(-90, 0, 0));  // the ring's height stands up
    // Sized from the camera as built until the dome sizes itself to the camera's options.
    const auto* view = gameplayCamera.GetComponent<Camera>();
    const float reach = 0.7f * (view ? view->farClipPlane : 1000.0f);
    dome.transform().SetLocalScale({reach, reach, 1});
    dome.AddComponent<MeshFilter>().sharedMesh = HorizonRing();
    auto haze = std::make_shared<Material>("Standard");
    haze->name = "Far Hills";
    auto& ring = dome.AddComponent<MeshRenderer>();
    ring.SetSharedMaterial(haze);
    ring.shadowCastingMode = ShadowCastingMode::Off;
    ring.receiveShadows = false;
    dome.AddComponent<FakeDome>().target = gameplayCamera;
    world.CreateObject("Sky Dome", scene).AddComponent<SkyDome>();

    SceneObject& eye = world.CreateObject("Reflection Camera", scene);
    // On the dome, which follows the gameplay camera even while a starting grid's camera shows.
    eye.transform().SetParent(&dome.transform(), false);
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

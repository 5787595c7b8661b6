/*
 * OnWillRenderObject drives the whole pass: it gets the texture and mirror camera from
 * CreateMirrorObjects, copies the viewer's settings, builds a reflected view with a projection
 * clipped at the surface, renders, and hands the texture to the materials. The pixel light count,
 * the culling direction and s_InsideRendering are shared with other rendering, so they are put
 * back after the render. Texture and cameras are made on demand; OnDisable drops them, and the
 * next draw builds them again.
 */
#include "race/Reflection.h"

#include <fmt/format.h>

#include "platform/render/Camera.h"
#include "platform/render/FlareLayer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Skybox.h"

namespace Vrak {

void Reflection::Start() {
    // Level 0 or below gives a 512-pixel texture, higher levels 1024; a value set in
    // reflectionQuality before Start is overwritten.
    reflectionQuality = QualitySettings::GetQualityLevel() <= 0 ? ReflectionQuality::Medium : ReflectionQuality::High;
}

void Reflection::OnDisable() {
    m_ReflectionTexture.reset();
    // CreateMirrorObjects made a separate object for each camera, so the whole object is destroyed
    // and not just the component.
    for (auto& [id, camera] : m_ReflectionCameras)
        if (camera) World::Current().DestroyImmediate(camera->gameObject());
    m_ReflectionCameras.clear();
}

// The plane is a unit normal in xyz and an offset in w; another normal length would distort the
// result. Each point moves back along the normal by twice its distance from the plane. For the
// plane y = 2, p is (0, 1, 0, -2), so y becomes -y + 4 and a point at height 5 lands at -1.
Mat4 Reflection::CalculateReflectionMatrix(Vec4 p) {
    // GLM is column-major: m[column][row].
    Mat4 m(1.0f);
    m[0][0] = 1 - 2 * p.x * p.x;  m[1][0] = -2 * p.x * p.y;     m[2][0] = -2 * p.x * p.z;     m[3][0] = -2 * p.x * p.w;
    m[0][1] = -2 * p.y * p.x;     m[1][1] = 1 - 2 * p.y * p.y;  m[2][1] = -2 * p.y * p.z;     m[3][1] = -2 * p.y * p.w;
    m[0][2] = -2 * p.z * p.x;     m[1][2] = -2 * p.z * p.y;     m[2][2] = 1 - 2 * p.z * p.z;  m[3][2] = -2 * p.z * p.w;
    m[0][3] = 0;                  m[1][3] = 0;                  m[2][3] = 0;                  m[3][3] = 1;
    return m;
}

Vec4 Reflection::CameraSpacePlane(const Camera& cam, Vec3 pos, Vec3 normal, float sideSign) const {
    Vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
    Mat4 m = cam.worldToCameraMatrix();
    // A fourth component of 1 applies the camera's translation to the point; the 0 used for the
    // normal leaves it out, as a direction must only turn.
    Vec3 cpos = Vec3(m * Vec4(offsetPos, 1));
    Vec3 cnormal = Normalized(Vec3(m * Vec4(normal, 0))) * sideSign;
    return {cnormal.x, cnormal.y, cnormal.z, -Dot(cpos, cnormal)};
}

Camera& Reflection::CreateMirrorObjects(Camera& current) {
    // Indexed by ReflectionQuality, so the sizes must stay in the order of the enum.
    static constexpr int kSizes[] = {256, 512, 1024};
    m_TextureSize = kSizes[static_cast<int>(reflectionQuality)];
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        m_ReflectionTexture = std::make_shared<RenderTexture>(m_TextureSize, m_TextureSize, 16);
        m_ReflectionTexture->name = fmt::format("__MirrorReflection{}", instanceId());
        m_ReflectionTexture->isPowerOfTwo = true;
        m_ReflectionTexture->hideFlags = HideFlags::DontSave;
        m_OldReflectionTextureSize = m_TextureSize;
    }
    // For a new viewer the lookup inserts an empty slot, which is then filled; a slot whose camera
    // has since been destroyed is refilled the same way.
    Ref<Camera>& slot = m_ReflectionCameras[current.instanceId()];
    if (!slot) {
        SceneObject& o = World::Current().CreateObject(
            fmt::format("Mirror Refl Camera id{} for {}", instanceId(), current.instanceId()));
        auto& camera = o.AddComponent<Camera>();
        o.AddComponent<Skybox>();
        o.AddComponent<FlareLayer>();
        camera.SetEnabled(false);  // renders only when asked
        o.transform().SetPositionAndRotation(transform().position(), transform().rotation());
        slot = camera;
    }
    return *slot;
}

void Reflection::UpdateCameraModes(const Camera& src, Camera& dest) {
    dest.clearFlags = src.clearFlags;
    dest.backgroundColor = src.backgroundColor;
    if (src.clearFlags == CameraClearFlags::Skybox) {
        auto* sky = src.GetComponent<Skybox>();
        auto* mySky = dest.GetComponent<Skybox>();
        if (mySky) {
            // Switching the sky off matters because the mirror camera is reused and may still hold
            // a material from an earlier call.
            if (!sky || !sky->material) {
                mySky->SetEnabled(false);
            } else {
                mySky->SetEnabled(true);
                mySky->material = sky->material;
            }
        }
    }
    dest.farClipPlane = src.farClipPlane;
    dest.nearClipPlane = src.nearClipPlane;
    dest.orthographic = src.orthographic;
    dest.fieldOfView = src.fieldOfView;
    dest.SetAspect(src.aspect());
    dest.orthographicSize = src.orthographicSize;
}

void Reflection::OnWillRenderObject() {
    auto* renderer = GetComponent<MeshRenderer>();
    Camera* cam = Camera::current();
    // The mirror render can reach a reflecting surface again, and the static flag stops that from
    // recursing. Any return added below this line must clear the flag, or no surface would reflect
    // any more.
    if (!enabled() || !renderer || !renderer->sharedMaterial() || !renderer->enabled() || !cam || s_InsideRendering) return;
    s_InsideRendering = true;

    Camera& reflectionCamera = CreateMirrorObjects(*cam);
    const int oldPixelLightCount = QualitySettings::pixelLightCount();
    if (m_DisablePixelLights) QualitySettings::SetPixelLightCount(0);
    UpdateCameraModes(*cam, reflectionCamera);

    Vec3 pos = transform().position();
    Vec3 normal = transform().up();
    // The offset lifts the plane along the normal: a floor at height 3 with offset 0.02 gives d =
    // -3.02, the plane y = 3.02.
    float d = -Dot(normal, pos) - m_ClipPlaneOffset;
    Vec4 reflectionPlane(normal.x, normal.y, normal.z, d);
    Mat4 reflection = CalculateReflectionMatrix(reflectionPlane);
    Vec3 oldpos = cam->transform().position();
    Vec3 newpos = Vec3(reflection * Vec4(oldpos, 1));
    // The product works from right to left: the world is mirrored first and then seen through the
    // viewer's own view.
    reflectionCamera.SetWorldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

    // This has to follow the new view matrix, because CameraSpacePlane reads it back from the
    // mirror camera.
    Vec4 clipPlane = CameraSpacePlane(reflectionCamera, pos, normal, 1.0f);
    reflectionCamera.SetProjectionMatrix(cam->projectionMatrix());
    // The oblique projection puts the near plane on the surface, so geometry behind the mirror
    // does not show up in the reflection.
    reflectionCamera.SetProjectionMatrix(reflectionCamera.CalculateObliqueMatrix(clipPlane));

    reflectionCamera.cullingMask = ~(1 << 4) & m_ReflectLayers;  // never the water layer
    reflectionCamera.targetTexture = m_ReflectionTexture;
    // Mirroring reverses the winding of triangles; without the switch, front faces would be culled
    // and back faces drawn.
    GL::invertCulling = true;
    reflectionCamera.transform().SetPosition(newpos);
    Vec3 euler = cam->transform().eulerAngles();
    reflectionCamera.transform().SetEulerAngles({0, euler.y, euler.z});
    reflectionCamera.Render();
    reflectionCamera.transform().SetPosition(oldpos);
    GL::invertCulling = false;

    for (auto& material : renderer->sharedMaterials)
        if (material && material->HasProperty("_ReflectionTex")) material->SetTexture("_ReflectionTex", m_ReflectionTexture);

    if (m_DisablePixelLights) QualitySettings::SetPixelLightCount(oldPixelLightCount);
    s_InsideRendering = false;
}

}  // namespace Vrak

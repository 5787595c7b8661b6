#pragma once
// Makes a flat surface mirror the scene: just before a camera draws the object, the scene
// is rendered mirrored in the surface's plane into a square render texture, from a hidden
// camera kept per viewing camera, and the texture goes to the surface's materials.
#include <map>
#include <memory>

#include "common/Platform.h"
#include "platform/render/RenderCallback.h"
#include "platform/render/RenderTexture.h"

namespace tolvan {
class Camera;
}

namespace Vrak {

class Reflection : public Component, public RenderCallback {
public:
    enum class ReflectionQuality { Low = 0, Medium = 1, High = 2 };

    ReflectionQuality reflectionQuality = ReflectionQuality::Medium;
    bool m_DisablePixelLights = true;
    int m_TextureSize = 256;
    float m_ClipPlaneOffset = 0.02f;
    int m_ReflectLayers = ~0;
    std::map<uint64_t, Ref<Camera>> m_ReflectionCameras;  // by the viewing camera's instance id
    std::shared_ptr<RenderTexture> m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;
    static inline bool s_InsideRendering = false;

    void Start() override;
    void OnDisable() override;
    void OnWillRenderObject() override;

    static float sgn(float a) { return a > 0 ? 1.0f : a < 0 ? -1.0f : 0.0f; }
    static Mat4 CalculateReflectionMatrix(Vec4 plane);

private:
    Camera& CreateMirrorObjects(Camera& current);
    void UpdateCameraModes(const Camera& src, Camera& dest);
    Vec4 CameraSpacePlane(const Camera& cam, Vec3 pos, Vec3 normal, float sideSign) const;
};

}  // namespace Vrak

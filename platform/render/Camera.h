#pragma once
// A viewpoint that draws the scene into the screen or a render texture. Headless it holds
// its settings, answers the projection questions (world to screen and back) and runs its
// render callbacks once per frame; the window backend does the drawing.
//
// Camera space follows OpenGL: x right, y up, looking down -z. Screen points are pixels
// from the bottom-left corner of the target; viewport points are 0..1 of the camera's own
// rectangle. A point's z is its distance in front of the camera along its view axis.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Ray.h"
#include "platform/render/Rect.h"

namespace tolvan {

class RenderTexture;
class RenderCallback;
struct CanvasRasterState;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, world units
    float depth = 0;             // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0};
    int cullingMask = -1;  // bit n: draws layer n
    std::array<float, 32> layerCullDistances{};  // per layer; 0 leaves the far clip plane
    bool layerCullSpherical = false;              // cull distances measured as a radius, not along the view
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen
    Rect rect{0, 0, 1, 1};                         // the part of the target drawn, 0..1
    // An orthographic camera with a target texture that the processor draws (sprites and
    // text only), exactly and the same with or without a window; the window uploads the
    // result. Each pass redraws only where something changed.
    bool drawOnProcessor = false;
    std::shared_ptr<CanvasRasterState> rasterState;  // the rasterizer's record of what it drew last

    // Width over height of the drawn rectangle unless set.
    float aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_.reset(); }
    Rect pixelRect() const;  // rect on the target, in pixels
    int pixelWidth() const;
    int pixelHeight() const;

    // From the transform and the settings above, unless set.
    Mat4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Mat4& m) { worldToCamera_ = m; }
    void ResetWorldToCameraMatrix() { worldToCamera_.reset(); }
    Mat4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }
    Mat4 projectionMatrix() const;
    void SetProjectionMatrix(const Mat4& m) { projection_ = m; }
    void ResetProjectionMatrix() { projection_.reset(); }
    // The projection with its near plane replaced by clipPlane (camera space, normal
    // pointing into the kept side): what a mirror uses to cut off what is behind it.
    Mat4 CalculateObliqueMatrix(Vec4 clipPlane) const;

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(Vec3 viewport) const;
    Ray ScreenPointToRay(Vec3 screen) const;

    bool RendersLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1) != 0; }
    // Whether this camera would draw the object: its layer is drawn, it is inside the
    // layer's cull distance and its renderer's box (or its position) is in the view.
    bool Sees(const SceneObject& object) const;

    // Draws now, outside the frame's own pass (a mirror, a snapshot into a texture).
    void Render();
    int renderRequests() const { return renderRequests_; }  // explicit Render calls
    int framesRendered() const { return framesRendered_; }  // every pass, the frame's and explicit ones

    // The first enabled camera on an active object tagged "MainCamera"; null when none.
    static Camera* main();
    // The camera whose pass is running; null outside render callbacks.
    static Camera* current() { return current_; }
    // Enabled cameras on active objects, in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();

    void OnEnable() override;

private:
    friend class RenderSystem;
    void Pass(const std::vector<RenderCallback*>& callbacks);
    Vec3 Unproject(Vec2 ndc, float ndcZ) const;  // to camera space

    std::optional<float> aspect_;
    std::optional<Mat4> worldToCamera_;
    std::optional<Mat4> projection_;
    int renderRequests_ = 0;
    int framesRendered_ = 0;
    static Camera* current_;
};

}  // namespace tolvan

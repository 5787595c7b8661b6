/*
 * Turns a camera's settings and transform into view and projection matrices, maps points between
 * world, viewport and screen with them, decides which objects are in view, and runs one drawing
 * pass with its callbacks. The matrices are computed on demand from the current fields, with an
 * explicitly set aspect or matrix taking precedence, so nothing needs refreshing after a field
 * changes. Screen conversions go through viewport space, and culling uses the same matrices as the
 * point conversions. A pass publishes its camera in the static current_ while callbacks run, then
 * culls, draws and finishes in a fixed order.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/CanvasRasterizer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostEffects.h"
#include "platform/render/RenderCallback.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"

namespace tolvan {

Camera* Camera::current_ = nullptr;

namespace {
// A failing callback is logged and the pass goes on, like every other hook.
template <typename F>
void Guarded(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Errorf("{}.{} on \"{}\" failed: {}", c.typeName(), hook, c.name(), e.what());
    }
}

// Whether any part of the box can be in the view volume of the clip transform.
bool BoxInView(const Mat4& clip, Vec3 lo, Vec3 hi) {
    // Bits 0, 1 and 2 of i choose hi or lo for x, y and z, so i = 5 is (hi.x, lo.y, hi.z). The
    // corners stay undivided by w, which keeps the plane tests below meaningful for corners behind
    // the eye.
    Vec4 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = clip * Vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f);
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            // The box is rejected only when all eight corners lie beyond the same plane. One that
            // passes just outside a corner of the view can still be kept, so a true result means
            // possibly visible.
            bool allOutside = std::all_of(std::begin(corners), std::end(corners),
                                          [&](const Vec4& c) { return side * c[axis] > c.w; });
            if (allOutside) return false;
        }
    return true;
}
}  // namespace

// ---------------------------------------------------------------- target and matrices

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (targetTexture) {
        w = static_cast<float>(targetTexture->width());
        h = static_cast<float>(targetTexture->height());
    }
    // Both edges are clamped, not the size, so a rectangle hanging off the target keeps just its
    // inner part: x = -0.25 with width 0.5 on 800 pixels gives 0 to 200.
    float x0 = Clamp01(rect.x), y0 = Clamp01(rect.y);
    float x1 = Clamp01(rect.x + rect.width), y1 = Clamp01(rect.y + rect.height);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    if (aspect_) return *aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    if (worldToCamera_) return *worldToCamera_;
    // Scale is fixed at one so that scaling the object does not zoom the view. The z flip turns
    // the transform's forward +z into the -z of camera space: a point 5 units ahead gets view z
    // -5.
    Pose pose{transform().position(), transform().rotation(), Vector3::one};
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose.Matrix());
}

Mat4 Camera::projectionMatrix() const {
    if (projection_) return *projection_;
    float a = aspect();
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    return glm::perspective(fieldOfView * kDeg2Rad, a, nearClipPlane, farClipPlane);
}

Mat4 Camera::CalculateObliqueMatrix(Vec4 clipPlane) const {
    Mat4 p = projectionMatrix();
    auto sign = [](float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; };
    // q is the camera-space corner of the far plane on the side the plane's normal points to.
    // Scaling the plane so that its product with q is 2 makes q land on z = w, the far limit,
    // while points on the plane land on z = -w, the near limit.
    Vec4 q = glm::inverse(p) * Vec4(sign(clipPlane.x), sign(clipPlane.y), 1.0f, 1.0f);
    float d = glm::dot(clipPlane, q);
    // A plane passing through that corner cannot be scaled this way, so the plain projection is
    // returned.
    if (std::fabs(d) < 1e-12f) return p;
    Vec4 c = clipPlane * (2.0f / d);
    // The third row becomes the plane minus the fourth row.
    for (int col = 0; col < 4; ++col) p[col][2] = c[col] - p[col][3];
    return p;
}

// ---------------------------------------------------------------- points

Vec3 Camera::Unproject(Vec2 ndc, float ndcZ) const {
    Vec4 p = glm::inverse(projectionMatrix()) * Vec4(ndc, ndcZ, 1.0f);
    return Vec3(p) / p.w;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    Vec4 clip = projectionMatrix() * view;
    float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    Vec2 ndc(viewport.x * 2 - 1, viewport.y * 2 - 1);
    Vec3 n = Unproject(ndc, -1), f = Unproject(ndc, 1);
    Vec3 point = n;
    // The near and far points share one line of sight, and the point on it at view z = -viewport.z
    // is picked; depth 10 means view z -10.
    if (std::fabs(f.z - n.z) > 1e-12f) point = n + (f - n) * ((-viewport.z - n.z) / (f.z - n.z));
    return Vec3(cameraToWorldMatrix() * Vec4(point, 1.0f));
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vec3 viewport) const {
    Vec2 ndc(viewport.x * 2 - 1, viewport.y * 2 - 1);
    Mat4 toWorld = cameraToWorldMatrix();
    Vec3 n(toWorld * Vec4(Unproject(ndc, -1), 1.0f));
    Vec3 f(toWorld * Vec4(Unproject(ndc, 1), 1.0f));
    return Ray(n, f - n);
}

Ray Camera::ScreenPointToRay(Vec3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// ---------------------------------------------------------------- visibility

bool Camera::Sees(const SceneObject& object) const {
    // The layer test must come first: it limits layer() to 0..31, which makes the array index
    // below valid.
    if (!object.activeInHierarchy() || !RendersLayer(object.layer())) return false;
    const Vec3 eye = transform().position();
    const Vec3 at = object.transform().position();
    const float limit = layerCullDistances[object.layer()];
    if (limit > 0) {
        // Measured along the view, an object behind the camera has a negative distance and passes
        // the limit; the box test below then decides.
        float distance = layerCullSpherical ? Distance(eye, at) : Dot(at - eye, transform().forward());
        if (distance > limit) return false;
    }
    const Mat4 clip = projectionMatrix() * worldToCameraMatrix();
    if (const MeshRenderer* r = object.GetComponent<MeshRenderer>()) {
        Bounds b = r->bounds();
        return BoxInView(clip, b.min(), b.max());
    }
    return BoxInView(clip, at, at);
}

// ---------------------------------------------------------------- passes

void Camera::OnEnable() { gameObject().world().System<RenderSystem>(); }

void Camera::Render() {
    ++renderRequests_;
    World& world = gameObject().world();
    Pass(world.System<RenderSystem>().Callbacks());
}

void Camera::Pass(const std::vector<RenderCallback*>& callbacks) {
    // A callback may call Render on another camera, so passes can nest; the previous camera is put
    // back at the end.
    Camera* outer = current_;
    current_ = this;
    if (targetTexture && !targetTexture->IsCreated()) targetTexture->Create();

    auto onOwnObject = [&](const char* hook, void (RenderCallback::*method)()) {
        for (RenderCallback* cb : callbacks) {
            auto* c = dynamic_cast<Component*>(cb);
            // Checked again for every hook, so a component that OnPreCull disables gets no
            // OnPreRender.
            if (c && &c->gameObject() == &gameObject() && c->isActiveAndEnabled())
                Guarded(*c, hook, [&] { (cb->*method)(); });
        }
    };
    onOwnObject("OnPreCull", &RenderCallback::OnPreCull);
    for (RenderCallback* cb : callbacks) {
        auto* c = dynamic_cast<Component*>(cb);
        if (!c || !c->isActiveAndEnabled()) continue;
        const MeshRenderer* r = c->GetComponent<MeshRenderer>();
        if (!r || !r->isActiveAndEnabled() || !Sees(c->gameObject())) continue;
        Guarded(*c, "OnWillRenderObject", [&] { cb->OnWillRenderObject(); });
    }
    onOwnObject("OnPreRender", &RenderCallback::OnPreRender);
    if (drawOnProcessor && targetTexture) CanvasRasterizer::Draw(*this);
    else if (RenderSystem* system = gameObject().world().FindSystem<RenderSystem>(); system && system->drawer)
        system->drawer(*this);
    else RunImageEffectsHeadless(*this);  // the window runs them after it draws
    onOwnObject("OnPostRender", &RenderCallback::OnPostRender);
    ++framesRendered_;
    current_ = outer;
}

// ---------------------------------------------------------------- lookups

Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    for (Camera* c : world->FindObjectsOfType<Camera>())
        if (c->enabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    World* world = World::CurrentOrNull();
    if (!world) return out;
    for (Camera* c : world->FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep the order in which the world lists them.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace tolvan

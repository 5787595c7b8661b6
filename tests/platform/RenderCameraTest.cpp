/*
 * Checks cameras from three sides: the conversion between world, screen and viewport points, the
 * choice of objects a camera sees, and the order of render passes and callbacks within a frame.
 * The base fixture fixes the screen at 1280 by 720 for the length of a test, because pixel
 * positions and aspect ratios are computed from it. Derived fixtures add cameras and object
 * builders. In the pass tests a Watcher notes the current camera from inside the callbacks, and
 * stepping the world or calling Render produces the passes it sees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCallback.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

::testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tolerance) {
    // The tolerance is the straight distance between the points, not a limit per axis.
    if (Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen is shared by the whole process, so it is reset before and after; otherwise
        // one test's resolution would leak into the next.
        Screen::Reset();
        Screen::SetResolution(1280, 720, false);
    }
    void TearDown() override { Screen::Reset(); }
    TestWorld world;
};

// ---------------------------------------------------------------- projection

struct ProjectionCase {
    const char* label;
    bool orthographic;
    Vec3 position;
    Vec3 euler;
    Rect rect;
    int targetSize;  // 0: the screen
};

// The test library finds this function through the type's namespace and prints the label on
// failure, where it would otherwise dump raw bytes.
void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.label; }

class CameraProjection : public CameraTest, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(CameraProjection, WorldToScreenAndBackIsTheSamePoint) {
    const ProjectionCase& c = GetParam();
    auto& cam = world.Spawn<Camera>("Cam");
    cam.orthographic = c.orthographic;
    cam.orthographicSize = 8;
    cam.rect = c.rect;
    cam.transform().SetPosition(c.position);
    cam.transform().SetEulerAngles(c.euler);
    // The texture is twice as wide as high, 512 by 256, so its aspect differs from the screen's
    // and a camera still using the screen would be noticed.
    if (c.targetSize) cam.targetTexture = std::make_shared<RenderTexture>(c.targetSize, c.targetSize / 2);

    // The points lie in front of the camera at depths from 1 to 400. The one at depth 1 is far
    // outside a perspective view, so the conversion must also hold for points that are not
    // visible.
    for (Vec3 local : {Vec3(0, 0, 10), Vec3(3, -2, 25), Vec3(-5, 4, 1), Vec3(0.5f, 0.5f, 400)}) {
        // Inside the loop this name hides the fixture's world.
        Vec3 world = cam.transform().TransformPoint(local);
        Vec3 screen = cam.WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, local.z, 1e-3f * local.z) << c.label << ": z is the distance along the view";
        // Float error grows with depth, so the tolerance does too: 0.002 at 10 m and 0.08 at 400
        // m.
        EXPECT_TRUE(VecNear(cam.ScreenToWorldPoint(screen), world, 2e-4f * local.z)) << c.label;
        Vec3 viewport = cam.WorldToViewportPoint(world);
        EXPECT_TRUE(VecNear(cam.ViewportToWorldPoint(viewport), world, 2e-4f * local.z)) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraProjection,
    ::testing::Values(ProjectionCase{"perspective", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 0},
                      ProjectionCase{"moved and turned", false, {10, 5, -3}, {20, 135, 10}, {0, 0, 1, 1}, 0},
                      ProjectionCase{"orthographic", true, {2, 1, 0}, {0, -40, 0}, {0, 0, 1, 1}, 0},
                      ProjectionCase{"part of the screen", false, {0, 2, 0}, {5, 0, 0}, {0.5f, 0.25f, 0.5f, 0.5f}, 0},
                      ProjectionCase{"into a texture", false, {0, 0, 0}, {0, 90, 0}, {0, 0, 1, 1}, 512}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CameraTest, ThePointAheadIsTheCentreAndTheFieldOfViewReachesTheEdge) {
    auto& cam = world.Spawn<Camera>("Cam");
    cam.transform().SetPosition({1, 2, 3});
    // Exactly 10 m ahead falls on the middle of the screen, 640 by 360, with the distance as z.
    EXPECT_TRUE(VecNear(cam.WorldToScreenPoint({1, 2, 13}), {640, 360, 10}, 1e-3f));
    // 60 degrees of vertical view: the top edge is tan(30°) × distance above the axis.
    float top = 10 * std::tan(30 * kDeg2Rad);
    // The top edge is 10 * 0.577 = 5.77 above the axis. The side edge, checked next, is 16/9 times
    // as far out, about 10.26.
    EXPECT_TRUE(VecNear(cam.WorldToViewportPoint({1, 2 + top, 13}), {0.5f, 1, 10}, 1e-4f));
    EXPECT_TRUE(VecNear(cam.WorldToViewportPoint({1 + top * 16 / 9.0f, 2, 13}), {1, 0.5f, 10}, 1e-4f));
    EXPECT_LT(cam.WorldToScreenPoint({1, 2, -7}).z, 0) << "a point behind the camera reads negative depth";
}

TEST_F(CameraTest, ARayThroughAScreenPointStartsOnTheNearPlaneAndHitsThatPoint) {
    auto& cam = world.Spawn<Camera>("Cam");
    cam.transform().SetEulerAngles({0, 90, 0});  // looking along +x
    Ray centre = cam.ScreenPointToRay({640, 360, 0});
    // The camera stands at the origin looking along +x, so the near plane distance shows up
    // directly as the x of the ray's start.
    EXPECT_TRUE(VecNear(centre.origin, {cam.nearClipPlane, 0, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(centre.direction, {1, 0, 0}, 1e-5f));

    // Uses the same pixel as the ray below, but 30 m deep, so the ray must point straight at it.
    Vec3 target = cam.ScreenToWorldPoint({100, 600, 30});
    Ray ray = cam.ScreenPointToRay({100, 600, 0});
    Vec3 toTarget = Normalized(target - ray.origin);
    EXPECT_TRUE(VecNear(ray.direction, toTarget, 1e-4f));
}

TEST_F(CameraTest, SetMatricesReplaceTheComputedOnesUntilReset) {
    auto& cam = world.Spawn<Camera>("Cam");
    Vec3 p(0, 0, 10);
    Vec3 normal = cam.WorldToViewportPoint(p);
    // The view of a camera standing 10 m further back.
    cam.SetWorldToCameraMatrix(glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::translate(Mat4(1), Vec3(0, 0, 10)));
    // The point at z = 10 becomes 20 after the shift. The flip of z turns it to -20, because
    // camera space looks down its negative axis, and the depth reads 20.
    EXPECT_NEAR(cam.WorldToViewportPoint(p).z, 20, 1e-4f);
    cam.SetProjectionMatrix(glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 100.0f));
    // The box spans -1 to 1, so x = 0.5 lies three quarters of the way across: (0.5 + 1) / 2 =
    // 0.75. Depth is still 20 because the replaced view stays in force.
    EXPECT_TRUE(VecNear(cam.WorldToViewportPoint({0.5f, 0, 10}), {0.75f, 0.5f, 20}, 1e-4f));
    cam.ResetWorldToCameraMatrix();
    cam.ResetProjectionMatrix();
    // Both matrices have to be reset; with either one still replaced the point would not return to
    // its first value.
    EXPECT_TRUE(VecNear(cam.WorldToViewportPoint(p), normal, 1e-6f));
}

TEST_F(CameraTest, AspectFollowsTheDrawnRectangleUnlessSet) {
    auto& cam = world.Spawn<Camera>("Cam");
    EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);
    cam.rect = {0, 0, 0.5f, 1};
    EXPECT_FLOAT_EQ(cam.aspect(), 640.0f / 720.0f);
    cam.targetTexture = std::make_shared<RenderTexture>(256, 256, 16);
    // The rectangle still covers half the width, so the drawn part of the texture is 128 by 256.
    EXPECT_FLOAT_EQ(cam.aspect(), 0.5f);
    cam.SetAspect(2);
    EXPECT_FLOAT_EQ(cam.aspect(), 2);
    cam.ResetAspect();
    // After the reset the aspect is computed again from the present rectangle and texture, not
    // from the values at the time of SetAspect.
    EXPECT_FLOAT_EQ(cam.aspect(), 0.5f);
}

TEST_F(CameraTest, AnObliqueNearPlaneLiesOnTheClipPlane) {
    auto& cam = world.Spawn<Camera>("Cam");
    // Keep what lies beyond z = -5 in camera space (5 m ahead).
    Vec4 plane(0, 0, -1, -5);
    // The plane gives -z - 5, which is zero at z = -5 and positive further ahead, the side to
    // keep.
    Mat4 oblique = cam.CalculateObliqueMatrix(plane);
    for (Vec3 onPlane : {Vec3(0, 0, -5), Vec3(1, 0.5f, -5), Vec3(-2, -1, -5)}) {
        Vec4 clip = oblique * Vec4(onPlane, 1);
        // In clip space the near plane is where z / w = -1, so points anywhere on the given plane
        // must land there.
        EXPECT_NEAR(clip.z / clip.w, -1, 1e-4f);
    }
    Vec4 nearer = oblique * Vec4(0, 0, -3, 1);
    // At z = -3 the plane gives 3 - 5 = -2, the side to cut away.
    EXPECT_LT(nearer.z / nearer.w, -1) << "what is in front of the plane is clipped";
}

// ---------------------------------------------------------------- what a camera sees

class CameraSight : public CameraTest {
protected:
    // Members are built before SetUp runs, so this camera exists before the screen gets its size.
    // It has to read the resolution when used, not when spawned.
    Camera& cam = world.Spawn<Camera>("Cam");
    // The object has no mesh, so these tests judge it by its position, layer and distance.
    SceneObject& Thing(Vec3 position, int layer) {
        SceneObject& o = world.CreateObject("Thing");
        o.transform().SetPosition(position);
        o.SetLayer(layer);
        return o;
    }
};

TEST_F(CameraSight, TheCullingMaskPicksTheLayers) {
    cam.cullingMask = Layers::Mask(0) | Layers::Mask(5);
    struct Case {
        int layer;
        bool seen;
    };
    for (Case c : {Case{0, true}, Case{5, true}, Case{3, false}, Case{31, false}})
        EXPECT_EQ(cam.Sees(Thing({0, 0, 20}, c.layer)), c.seen) << "layer " << c.layer;
    // Inverting the mask of layer 4 leaves the other bits set, including the top one for layer 31.
    cam.cullingMask = ~Layers::Mask(4);
    EXPECT_TRUE(cam.Sees(Thing({0, 0, 20}, 31)));
    EXPECT_FALSE(cam.Sees(Thing({0, 0, 20}, 4)));
}

TEST_F(CameraSight, LayerCullDistancesShortenTheViewOfOneLayer) {
    cam.layerCullDistances[8] = 50;
    EXPECT_TRUE(cam.Sees(Thing({0, 0, 40}, 8)));
    EXPECT_FALSE(cam.Sees(Thing({0, 0, 60}, 8)));
    EXPECT_TRUE(cam.Sees(Thing({0, 0, 60}, 0))) << "other layers keep the far plane";
    // The thing is 45 m ahead, within the limit of 50. Its true distance is sqrt(30² + 45²), about
    // 54, so the switch to a radius below hides it.
    EXPECT_TRUE(cam.Sees(Thing({30, 0, 45}, 8))) << "measured along the view";
    cam.layerCullSpherical = true;
    EXPECT_FALSE(cam.Sees(Thing({30, 0, 45}, 8))) << "measured as a radius";
}

TEST_F(CameraSight, ThingsOutsideTheViewAreNotSeenButALargeBoxReachingInIs) {
    EXPECT_FALSE(cam.Sees(Thing({0, 0, -10}, 0))) << "behind";
    EXPECT_FALSE(cam.Sees(Thing({0, 0, 2000}, 0))) << "beyond the far plane";
    // At 10 m ahead the view reaches only about 10.26 to either side.
    EXPECT_FALSE(cam.Sees(Thing({100, 0, 10}, 0))) << "far to the side";

    SceneObject& wall = Thing({30, 0, 10}, 0);
    // The wall is 50 wide around x = 30, so it runs from 5 to 55 and its near end lies inside the
    // 10.26 limit.
    wall.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube({50, 1, 1});
    wall.AddComponent<MeshRenderer>();
    EXPECT_TRUE(cam.Sees(wall)) << "its centre is outside but its end is in view";
}

// ---------------------------------------------------------------- main and passes

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    auto& plain = world.Spawn<Camera>("Plain");
    auto& first = world.Spawn<Camera>("First");
    auto& second = world.Spawn<Camera>("Second");
    // Three enabled cameras exist here, so the missing tag is the only reason for null.
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never the main one";
    first.gameObject().SetTag("MainCamera");
    second.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.SetEnabled(true);
    // The component itself is enabled again, so this shows that an inactive object rules its
    // camera out too.
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &second);
    Destroy(second.gameObject());
    // The frame lets the destruction finish. The first camera's object is still inactive, so no
    // tagged camera remains.
    world.StepFrame();
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(plain.isActiveAndEnabled());
}

// Writes down which camera drew it, from inside the render callbacks.
class Watcher : public Component, public RenderCallback {
public:
    std::vector<Camera*> drawnBy;
    std::vector<Camera*> preRenders;
    Camera* nested = nullptr;  // rendered from inside the callback, like a mirror does
    void OnWillRenderObject() override {
        drawnBy.push_back(Camera::current());
        // The nested camera draws this same object and calls back in here. Without the second test
        // it would render itself again without end.
        if (nested && Camera::current() != nested) {
            nested->Render();
            // Noted a second time to show which camera is current once the nested pass has
            // returned.
            drawnBy.push_back(Camera::current());
        }
    }
    void OnPreRender() override { preRenders.push_back(Camera::current()); }
};

class RenderPasses : public CameraTest {
protected:
    // Both cameras start at the same place with the same view, so a test changes only what should
    // set them apart. The back one is spawned first.
    Camera& back = world.Spawn<Camera>("Back");
    Camera& front = world.Spawn<Camera>("Front");
    // Adds a cube, a renderer and a Watcher. The renderer is needed because an object without an
    // enabled one gets no OnWillRenderObject call.
    Watcher& Drawn(Vec3 position, int layer = 0) {
        SceneObject& o = world.CreateObject("Drawn");
        o.transform().SetPosition(position);
        o.SetLayer(layer);
        o.AddComponent<MeshFilter>().sharedMesh = Mesh::Cube();
        o.AddComponent<MeshRenderer>();
        return o.AddComponent<Watcher>();
    }
};

TEST_F(RenderPasses, EachFrameEveryCameraThatSeesAnObjectCallsItInDepthOrder) {
    back.depth = 1;
    // The lower depth goes to the camera spawned second, so depth and spawn order cannot be
    // confused.
    front.depth = -1;
    Watcher& w = Drawn({0, 0, 10});
    world.StepFrame();
    EXPECT_EQ(w.drawnBy, (std::vector<Camera*>{&front, &back}));
    EXPECT_EQ(Camera::current(), nullptr) << "only set while a pass runs";
    EXPECT_EQ(back.framesRendered(), 1);
    // Drawing as part of a normal frame does not count as a request; a direct call to Render does.
    EXPECT_EQ(back.renderRequests(), 0);
}

TEST_F(RenderPasses, OnlyCamerasThatSeeTheObjectCallIt) {
    front.cullingMask = ~Layers::Mask(9);
    // Turned half round, this camera faces away from both objects. The first is then seen by
    // neither camera, since the front one masks out layer 9, and the second by the front one
    // alone.
    back.transform().SetEulerAngles({0, 180, 0});
    Watcher& hidden = Drawn({0, 0, 10}, 9);
    Watcher& seen = Drawn({0, 0, 10}, 0);
    world.StepFrame();
    EXPECT_TRUE(hidden.drawnBy.empty());
    EXPECT_EQ(seen.drawnBy, std::vector<Camera*>{&front});
}

TEST_F(RenderPasses, AnObjectWithoutAnEnabledRendererIsNotCalled) {
    Watcher& w = Drawn({0, 0, 10});
    // Both cameras still have the object in view, so the disabled renderer is the only reason for
    // the silence.
    w.GetComponent<MeshRenderer>()->SetEnabled(false);
    world.StepFrame();
    EXPECT_TRUE(w.drawnBy.empty());
}

TEST_F(RenderPasses, ARenderFromInsideACallbackRestoresTheOuterCamera) {
    auto& mirror = world.Spawn<Camera>("Mirror");
    mirror.SetEnabled(false);  // drawn only on request
    mirror.targetTexture = std::make_shared<RenderTexture>(256, 256, 16);
    // Leaves a single outer pass, so the expected list holds one plain sequence: outer camera,
    // mirror, outer camera again.
    back.SetEnabled(false);
    Watcher& w = Drawn({0, 0, 10});
    w.nested = &mirror;
    world.StepFrame();
    EXPECT_EQ(w.drawnBy, (std::vector<Camera*>{&front, &mirror, &front}));
    // The disabled mirror was drawn by the direct call alone, and once only.
    EXPECT_EQ(mirror.renderRequests(), 1);
    EXPECT_TRUE(mirror.targetTexture->IsCreated()) << "drawing into a texture creates it";
}

TEST_F(RenderPasses, PreRenderRunsOnTheCamerasOwnObjectAndTheDrawerSeesEveryPass) {
    back.SetEnabled(false);
    Watcher& onCamera = front.gameObject().AddComponent<Watcher>();
    std::vector<Camera*> drawn;
    // The function keeps a reference to the local list, so no further frame may run after this
    // test body ends.
    world.System<RenderSystem>().drawer = [&](Camera& c) { drawn.push_back(&c); };
    world.StepFrames(2);
    EXPECT_EQ(onCamera.preRenders, (std::vector<Camera*>{&front, &front}));
    // Nothing here has a mesh, so the drawer is called for the pass itself, whether or not an
    // object is in view.
    EXPECT_EQ(drawn, (std::vector<Camera*>{&front, &front}));
}

}  // namespace

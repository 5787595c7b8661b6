/*
 * Checks a mirror surface: the size of its texture, the hidden camera it makes for each viewing
 * camera, its cleanup, and the matrix behind the reflected view. The fixture supplies a world with
 * a render system and one shared material, and stepping frames makes the mirror do its work.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "race/Reflection.h"
#include "support/TestWorld.h"

using namespace tolvan;
using Vrak::Reflection;

namespace {

class ReflectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.System<RenderSystem>();
        mirrorMaterial = std::make_shared<Material>();
        // The slot starts out null, so a test can tell whether the mirror wrote a texture into it.
        mirrorMaterial->SetTexture("_ReflectionTex", nullptr);
    }
    // The quality level is global and outlives the test, so it is put back for the tests that
    // follow.
    void TearDown() override { QualitySettings::SetQualityLevel(2); }

    Camera& AddCamera(const std::string& name, Vec3 at) {
        auto& camera = world.CreateObject(name).AddComponent<Camera>();
        camera.transform().SetPosition(at);
        camera.transform().LookAt({0, 0, 0});
        return camera;
    }
    Reflection& AddMirror() {
        SceneObject& o = world.CreateObject("Water");
        o.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(20, 20);
        o.AddComponent<MeshRenderer>().SetSharedMaterial(mirrorMaterial);
        return o.AddComponent<Reflection>();
    }

    tolvan::testing::TestWorld world;
    std::shared_ptr<Material> mirrorMaterial;
};

TEST_F(ReflectionTest, TheTextureSizeFollowsTheQualityLevel) {
    for (auto [level, size] : {std::pair{0, 512}, {1, 1024}, {2, 1024}}) {
        QualitySettings::SetQualityLevel(level);
        // Each level gets its own world, so the texture is created under that level and not
        // carried over from the previous one.
        tolvan::testing::TestWorld fresh;
        fresh.System<RenderSystem>();
        auto& camera = fresh.CreateObject("Cam").AddComponent<Camera>();
        camera.transform().SetPosition({0, 5, -10});
        camera.transform().LookAt({0, 0, 0});
        SceneObject& o = fresh.CreateObject("Water");
        o.AddComponent<MeshFilter>().sharedMesh = Mesh::Plane(20, 20);
        o.AddComponent<MeshRenderer>().SetSharedMaterial(mirrorMaterial);
        auto& mirror = o.AddComponent<Reflection>();
        fresh.StepFrames(2);
        ASSERT_TRUE(mirror.m_ReflectionTexture) << "level " << level;
        EXPECT_EQ(mirror.m_ReflectionTexture->width(), size) << "level " << level;
        EXPECT_EQ(mirrorMaterial->GetTexture("_ReflectionTex"), mirror.m_ReflectionTexture);
    }
}

TEST_F(ReflectionTest, EachViewingCameraGetsItsOwnReflectionCameraUntilDisabled) {
    AddCamera("Left", {-5, 5, -10});
    AddCamera("Right", {5, 5, -10});
    auto& mirror = AddMirror();
    world.StepFrames(2);
    ASSERT_EQ(mirror.m_ReflectionCameras.size(), 2u);
    std::vector<Ref<Camera>> made;
    for (auto& [id, cam] : mirror.m_ReflectionCameras) {
        ASSERT_TRUE(cam);
        EXPECT_FALSE(cam->enabled());
        EXPECT_EQ(cam->cullingMask & (1 << 4), 0) << "the water layer never shows in the reflection";
        // These references are kept beyond the mirror's own map, to show later that the cameras
        // were destroyed and not merely forgotten.
        made.push_back(cam);
    }
    mirror.SetEnabled(false);
    world.StepFrame();
    EXPECT_TRUE(mirror.m_ReflectionCameras.empty());
    EXPECT_FALSE(mirror.m_ReflectionTexture);
    for (auto& cam : made) EXPECT_FALSE(cam);
}

TEST_F(ReflectionTest, AMirrorWithADisabledRendererChangesNothing) {
    AddCamera("Cam", {0, 5, -10});
    auto& mirror = AddMirror();
    // The renderer is disabled before the first frame, so the mirror never gets a chance to create
    // a camera or a texture.
    mirror.GetComponent<MeshRenderer>()->SetEnabled(false);
    world.StepFrames(2);
    EXPECT_TRUE(mirror.m_ReflectionCameras.empty());
    EXPECT_EQ(mirrorMaterial->GetTexture("_ReflectionTex"), nullptr);
}

TEST(ReflectionMatrix, MirrorsPointsInThePlane) {
    // The four numbers are the plane's normal and its offset. A point at height 5 lies 3 above the
    // plane, so it lands 3 below it: 5 - 2 * 3 = -1. The x and z values do not change.
    Mat4 r = Reflection::CalculateReflectionMatrix({0, 1, 0, -2});  // the plane y = 2
    Vec4 p = r * Vec4(3, 5, -1, 1);
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.y, -1, 1e-5);
    EXPECT_NEAR(p.z, -1, 1e-5);
}

}  // namespace

/*
 * Follows a painted livery from its picture file to the car's body, and a touch from the screen to
 * a point on the painting canvas. The file tests write a picture into a temporary gallery folder,
 * store the slot's code, spawn a car and read its decal layer. The touch test puts the real body
 * mesh into a collider, aims a camera at chosen triangles and compares the painter's answer with
 * the mesh's texture coordinates.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "GarageCar.h"
#include "support/PictureBombs.h"
#include "garage/LiveryFile.h"
#include "garage/PaintLoader_Net.h"
#include "garage/TexturePainter.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Gallery.h"
#include "platform/store/SettingsStore.h"

namespace garagetest {
namespace {

// Points the gallery at a folder of this process for the length of a test. Input and gallery are
// global, so TearDown resets both, and it drops the override before the folder is deleted.
class PaintedCar : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    std::filesystem::path pictures =
        std::filesystem::temp_directory_path() / ("tolvan-painted-car-" + std::to_string(::getpid()));

    void SetUp() override { Gallery::SetPicturesFolderOverride(pictures); }
    void TearDown() override {
        Input::state().Reset();
        Gallery::SetPicturesFolderOverride(std::nullopt);
        std::filesystem::remove_all(pictures);
    }
};

TEST_F(PaintedCar, ASpawnedCarShowsItsStoredPaintedSlotOffline) {
    Texture2D picture(32, 32);
    // Dividing by 31 spreads the colours over the full 0 to 1. Where x + y is a multiple of 3
    // alpha is 0, so the colour under transparent pixels must survive too: pixel (0, 0) has to
    // keep its blue of 0.5.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) picture.SetPixel(x, y, Color{x / 31.0f, y / 31.0f, 0.5f, (x + y) % 3 ? 1.0f : 0.0f});
    // Slot 1 is shown by code 100, because the painted codes start at 99 for slot 0.
    ASSERT_TRUE(LiveryFile::Write(0, 1, picture));
    Settings::SetInt("0Livery", 100);
    SceneObject& car = SpawnCar(world, CarDefinition("DefaultCar"));
    world.StepFrames(3);
    auto* paint = car.GetComponent<PaintLoader_Net>();
    ASSERT_NE(paint, nullptr);
    ASSERT_FALSE(paint->BodyParts.empty());
    auto first = paint->BodyParts.front()->materials()[0]->GetTexture("_DecalLayer");
    for (const auto& piece : paint->BodyParts) {
        auto layer = std::dynamic_pointer_cast<Texture2D>(piece->materials()[0]->GetTexture("_DecalLayer"));
        ASSERT_NE(layer, nullptr) << piece->gameObject().name();
        EXPECT_TRUE(layer->GetPixels32() == picture.GetPixels32()) << "pixel for pixel as stored";
        EXPECT_EQ(layer, first) << "the file is decoded once and its pieces share the picture";
    }

    // A painted code whose slot has no picture shows no livery.
    Settings::SetInt("0Livery", 103);
    // A second car is spawned for the new setting, since the stored livery is read when a car
    // starts up.
    SceneObject& other = SpawnCar(world, CarDefinition("DefaultCar"), "Other");
    world.StepFrames(3);
    for (const auto& piece : other.GetComponent<PaintLoader_Net>()->BodyParts)
        EXPECT_EQ(piece->materials()[0]->GetTexture("_DecalLayer"), nullptr);
}

TEST_F(PaintedCar, ALiveryFileClaimingAHugePictureIsRefusedFromItsHeaderAndTheCarKeepsItsPaint) {
    LogCapture log;
    // The first pair claims 256 million pixels, about 1 GB at four bytes each. The other two are a
    // single pixel over the limit of 1024, once in width and once in height.
    for (const auto& [w, h] : {std::pair{16000, 16000}, std::pair{1025, 1}, std::pair{1, 1025}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const auto file = Gallery::SavePath(LiveryFile::Album(), "Livery_01.png");
        std::filesystem::create_directories(file.parent_path());
        const auto bomb = tolvan::testing::PngClaiming(w, h);
        // Binary mode keeps the bytes unchanged. The stream is a temporary, closed at the end of
        // this statement, so the file is complete before the car loads it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bomb.data()), bomb.size());
        Settings::SetInt("0Livery", 100);
        // A valid colour next to the bad livery shows that refusing one leaves the other applied.
        Settings::SetInt("0BodyCol", 3);
        SceneObject& car = SpawnCar(world, CarDefinition("DefaultCar"), "Car " + std::to_string(w));
        world.StepFrames(3);
        auto* paint = car.GetComponent<PaintLoader_Net>();
        ASSERT_FALSE(paint->BodyParts.empty());
        for (const auto& piece : paint->BodyParts) {
            EXPECT_EQ(piece->materials()[0]->GetTexture("_DecalLayer"), nullptr);
            EXPECT_EQ(piece->materials()[0]->GetColor("_Color"), paint->BodyColors[3]) << "the stored colour stays";
        }
        // The header decided: a decode on its word would have failed on the missing pixels instead.
        EXPECT_TRUE(log.Contains(file.string())) << "the file is named";
        EXPECT_TRUE(log.Contains(std::to_string(w) + " x " + std::to_string(h) + ", past the 1024 a side"));
        EXPECT_FALSE(log.Contains("does not decode"));
    }
}

TEST_F(PaintedCar, ATouchOnTheRealBodyMeshGivesTheCanvasPointOfItsTextureCoordinate) {
    SceneObject& car = SpawnCar(world, CarDefinition("DefaultCar"));
    world.StepFrame();
    auto* paint = car.GetComponent<PaintLoader_Net>();
    ASSERT_FALSE(paint->BodyParts.empty());
    MeshRenderer& body = *paint->BodyParts.front();
    auto mesh = body.GetComponent<MeshFilter>()->sharedMesh;
    // More than three triangles make the four picked below different ones; with exactly 4 they are
    // 0, 1, 2 and 3.
    ASSERT_TRUE(mesh && !mesh->uv.empty() && mesh->triangleCount() > 3);

    // The menu car's picking collider: the body's own mesh, where the body is.
    SceneObject& picker = world.CreateObject("Picker");
    picker.transform().SetPosition(body.transform().position());
    picker.transform().SetRotation(body.transform().rotation());
    picker.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    car.SetActive(false);  // only the picking collider is in the way

    SceneObject& eye = world.CreateObject("Scene Camera");
    Camera& sceneCamera = eye.AddComponent<Camera>();
    // The camera will stand 0.05 from the surface, so a near plane further out than that would cut
    // the surface off.
    sceneCamera.nearClipPlane = 0.01f;
    SceneObject& canvasObject = world.CreateObject("Canvas Camera");
    Camera& canvasCam = canvasObject.AddComponent<Camera>();
    canvasCam.orthographic = true;
    // Half the height of the view, which makes it one unit high and centred on 0. Texture
    // coordinates from 0 to 1 therefore become -0.5 to 0.5, and 0.75 turns into 0.25.
    canvasCam.orthographicSize = 0.5f;
    TexturePainter& painter = world.Spawn<TexturePainter>("Painter");
    painter.sceneCamera = sceneCamera;
    painter.canvasCam = canvasCam;
    world.StepFrame();

    const Transform& t = picker.transform();
    int checked = 0;
    for (int tri : {0, mesh->triangleCount() / 3, mesh->triangleCount() / 2, mesh->triangleCount() - 1}) {
        // A triangle owns three consecutive entries of the index list: triangle 2 has entries 6, 7
        // and 8.
        const int i0 = mesh->triangles[static_cast<size_t>(tri * 3)], i1 = mesh->triangles[static_cast<size_t>(tri * 3 + 1)],
                  i2 = mesh->triangles[static_cast<size_t>(tri * 3 + 2)];
        const Vec3 a = t.TransformPoint(mesh->vertices[static_cast<size_t>(i0)]);
        const Vec3 b = t.TransformPoint(mesh->vertices[static_cast<size_t>(i1)]);
        const Vec3 c = t.TransformPoint(mesh->vertices[static_cast<size_t>(i2)]);
        const Vec3 n = glm::cross(b - a, c - a);
        // The cross product is twice the triangle's area in length. A collapsed triangle has no
        // normal to look along, so it is skipped.
        if (glm::length(n) < 1e-8f) continue;
        const Vec3 centre = (a + b + c) / 3.0f;
        // At the centre the three corners weigh the same, so the interpolated coordinate is their
        // plain average.
        const Vec2 uv = (mesh->uv[static_cast<size_t>(i0)] + mesh->uv[static_cast<size_t>(i1)] + mesh->uv[static_cast<size_t>(i2)]) / 3.0f;
        const Vec3 normal = glm::normalize(n);
        eye.transform().SetPosition(centre + normal * 0.05f);
        // The up direction must not be parallel to the view. For a face that points almost
        // straight up or down, forward takes its place.
        eye.transform().SetRotation(LookRotation(-normal, std::fabs(normal.y) > 0.9f ? Vector3::forward : Vector3::up));
        const Vec3 screen = sceneCamera.WorldToScreenPoint(centre);
        Input::state().BeginTouch(0, {screen.x, screen.y});
        world.StepFrame();
        // A value outside the canvas range, so a point that was never written cannot pass.
        Vec3 got(9);
        ASSERT_TRUE(painter.HitTestUVPosition(got)) << "triangle " << tri;
        EXPECT_NEAR(got.x, uv.x - 0.5f, 2e-3f) << "triangle " << tri;
        EXPECT_NEAR(got.y, uv.y - 0.5f, 2e-3f) << "triangle " << tri;
        EXPECT_EQ(got.z, 0);
        // The touch ends and a frame passes, so that the next triangle starts with a fresh touch.
        Input::state().EndTouch(0);
        world.StepFrame();
        ++checked;
    }
    // Allows one of the four triangles to be skipped as collapsed, but keeps the loop from passing
    // without having tested anything.
    EXPECT_GE(checked, 3);

    // Off the car: no hit, and the point is left as it was.
    eye.transform().SetPosition({100, 100, 100});
    Input::state().BeginTouch(0, {1, 1});
    world.StepFrame();
    Vec3 untouched(7, 7, 7);
    EXPECT_FALSE(painter.HitTestUVPosition(untouched));
    EXPECT_EQ(untouched, Vec3(7, 7, 7));
}

}  // namespace
}  // namespace garagetest

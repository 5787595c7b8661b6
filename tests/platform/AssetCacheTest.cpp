/*
 * Checks that unloading unused assets frees what nothing outside the caches holds, keeps the rest
 * as the same objects, and reports counts and bytes by kind. The fixture points the process-wide
 * resource root at a scratch folder of generated pictures, which its tests load through
 * SpriteSheet. The last test fills caches of its own instead, and the same
 * Resources::UnloadUnusedAssets call reaches those too. Leftovers of earlier tests would therefore
 * spoil the counts, so a first unload clears them away before anything is measured. Weak pointers
 * watch whether a texture is still alive without keeping it so.
 */
#include "platform/assets/AssetCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteSheet.h"
#include "support/TestWorld.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// Pictures of known sizes in a scratch assets folder, so no other test shares them.
class UnloadUnused : public ::testing::Test {
protected:
    testing::TestWorld world;
    // The process id keeps test processes that run side by side out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("tolvan-unload-" + std::to_string(::getpid()));
    fs::path savedRoot;

    void SetUp() override {
        savedRoot = Resources::Root();
        fs::create_directories(root);
        Resources::SetRoot(root);
        WritePicture("Alone.png", 8, 4);
        WritePicture("Painted.png", 2, 2);
        WritePicture("Sheet.png", 16, 16);
        std::ofstream(root / "Sheet.json") << R"({"sprites": {"Lock": {"x": 0, "y": 0, "w": 8, "h": 8}}})";
        Resources::UnloadUnusedAssets();  // what earlier tests left unheld
    }
    void TearDown() override {
        Resources::SetRoot(savedRoot);
        fs::remove_all(root);
    }
    void WritePicture(const std::string& name, int w, int h) {
        // Four bytes a pixel. Casting w first makes the whole product a size_t rather than an int.
        const std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
        const auto png = EncodePng(w, h, rgba);
        // The stream is a temporary, closed at the end of this statement, so the picture is
        // complete on disk before a test loads it.
        std::ofstream(root / name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
};

// A picture whose only user was destroyed goes (and is read again when asked for); one a
// material or a live sprite still holds stays the very same copy.
TEST_F(UnloadUnused, FreesPicturesNothingHoldsAndKeepsTheRest) {
    SceneObject& shown = world.CreateObject("Shown");
    shown.AddComponent<Image>().sprite = SpriteSheet::Picture("Alone.png");
    SceneObject& car = world.CreateObject("Car");
    auto material = std::make_shared<Material>("Standard");
    // The temporary sprite is gone after this line, which leaves the material, not a sprite, as
    // the holder under test.
    material->SetTexture("_DecalLayer", SpriteSheet::Picture("Painted.png").texture);
    car.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    SceneObject& icon = world.CreateObject("Icon");
    icon.AddComponent<Image>().sprite = SpriteSheet::Get("Sheet", "Lock");

    std::weak_ptr<Texture2D> alone = shown.GetComponent<Image>()->sprite.texture;
    std::weak_ptr<Texture2D> painted = SpriteSheet::Picture("Painted.png").texture;
    std::weak_ptr<Texture2D> sheet = icon.GetComponent<Image>()->sprite.texture;
    ASSERT_FALSE(alone.expired());
    ASSERT_FALSE(sheet.expired());

    // A sprite, a material and a sheet's sprite hold the three pictures. Finding nothing to free
    // now means the single texture counted below was released by the destroyed object.
    EXPECT_EQ(Resources::UnloadUnusedAssets().total(), 0) << "everything is in use";
    world.Destroy(shown);
    // The frame comes before the unload so that the destroyed object's Image has let go of its
    // texture by then.
    world.StepFrame();
    LogCapture log;
    const UnloadedAssets freed = Resources::UnloadUnusedAssets();
    EXPECT_EQ(freed.textures, 1);
    // Alone.png is 8 by 4 pixels at 4 bytes each, 128 bytes in all.
    EXPECT_EQ(freed.bytes, 8u * 4u * 4u);
    EXPECT_TRUE(alone.expired());
    EXPECT_TRUE(log.Contains("Unloaded unused assets: 1 texture"));
    // Had the picture been freed, lock() would give null while the cache loaded a new copy, so
    // equality shows that the same object survived.
    EXPECT_EQ(SpriteSheet::Picture("Painted.png").texture, painted.lock()) << "the material's picture stays";
    EXPECT_EQ(SpriteSheet::Get("Sheet", "Lock").texture, sheet.lock()) << "the sprite's sheet stays";
    const auto again = SpriteSheet::Picture("Alone.png").texture;
    ASSERT_TRUE(again);
    EXPECT_EQ(again->width(), 8) << "read again on demand";

    // Once its last sprite goes, a sheet's picture goes too, and comes back with the next sprite.
    world.Destroy(icon);
    world.StepFrame();
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(sheet.expired());
    const Sprite lock = SpriteSheet::Get("Sheet", "Lock");
    ASSERT_TRUE(lock.texture);
    EXPECT_EQ(lock.rect.width, 8);
}

// The miss has to be remembered across the unload in between; if it were forgotten, the second
// request would log the message again.
TEST_F(UnloadUnused, AMissingPictureIsReportedOnceAcrossUnloads) {
    LogCapture log;
    EXPECT_FALSE(SpriteSheet::Picture("Nowhere.png").texture);
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(SpriteSheet::Picture("Nowhere.png").texture);
    EXPECT_EQ(log.Count("Picture \"Nowhere.png\" not found"), 1);
}

// Every kind of asset a cache can hold is counted under its own kind with the bytes it held.
TEST(AssetCache, CountsEachKindItFreesAndKeepsWhatIsHeld) {
    Resources::UnloadUnusedAssets();
    AssetCache<AudioClip> clips;
    AssetCache<Mesh> meshes;
    AssetCache<Texture> textures;
    // The returned pointer is dropped at once, so the cache alone holds this clip, unlike the next
    // one.
    clips.Get("Beep", [] { return AudioClip::Create("Beep", 100, 2, 22050); });
    const auto held = clips.Get("Held", [] { return AudioClip::Create("Held", 10, 1, 22050); });
    meshes.Get("Cube", [] { return Mesh::Cube(); });
    // This goes into the same Texture cache as the plain picture below, yet must be counted as a
    // render texture: the kind follows the object, not the cache's type.
    textures.Get("Target", [] {
        auto target = std::make_shared<RenderTexture>(4, 4);
        target->Create();
        return target;
    });
    textures.Get("Picture", [] { return std::make_shared<Texture2D>(2, 3); });

    const UnloadedAssets freed = Resources::UnloadUnusedAssets();
    EXPECT_EQ(freed.clips, 1);
    EXPECT_EQ(freed.meshes, 1);
    EXPECT_EQ(freed.renderTextures, 1);
    EXPECT_EQ(freed.textures, 1);
    // Four vertices for each of six faces, each with two Vec3 and one Vec2, and two triangles a
    // face: 6 * 2 * 3 = 36 indices.
    const size_t cube = 24 * (sizeof(Vec3) * 2 + sizeof(Vec2)) + 36 * sizeof(int);
    // A lower bound, so extra bytes do not fail the test. With 4-byte floats the clip gives 100 *
    // 2 * 4 = 800, the render texture 64 and the picture 24, besides the cube.
    EXPECT_GE(freed.bytes, 100 * 2 * sizeof(float) + cube + 4 * 4 * 4 + 2 * 3 * 4);
    EXPECT_EQ(freed.Describe().find("1 texture, 1 mesh, 1 sound clip, 1 render texture"), 0u) << freed.Describe();
    EXPECT_TRUE(clips.Contains("Held"));
    EXPECT_FALSE(clips.Contains("Beep"));
    // This loader would give null, so getting the held pointer back shows that the cached entry
    // was used.
    EXPECT_EQ(clips.Get("Held", [] { return std::shared_ptr<AudioClip>(); }), held) << "the held clip is the cached one";
    EXPECT_EQ(meshes.size(), 0u);
}

}  // namespace
}  // namespace tolvan

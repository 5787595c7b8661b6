/*
 * Draws small scenes into a 16 x 16 render target and checks single pixels, and checks through the
 * draw statistics how much was repainted. The fixture's camera and target are shared by the
 * helpers: Stamp adds a sprite, Draw runs the rasterizer on the camera at once, and At reads the
 * result. Drawings build on the ones before them, so the order of the Draw calls within a test
 * matters: a later one is measured by what changed since the last.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/CanvasRasterizer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"
#include "support/TestWorld.h"

namespace tolvan {
namespace {

// A 16 x 16 canvas of one unit a side (half-height 0.5), centred on the origin, seen from -z.
class Canvas : public ::testing::Test {
protected:
    testing::TestWorld world;
    std::shared_ptr<RenderTexture> target = std::make_shared<RenderTexture>(16, 16, 0);
    Camera* camera = nullptr;

    void SetUp() override {
        SceneObject& o = world.CreateObject("Canvas Camera");
        o.transform().SetPosition({0, 0, -1});
        camera = &o.AddComponent<Camera>();
        Configure(*camera, target);
    }
    static void Configure(Camera& c, std::shared_ptr<RenderTexture> t) {
        c.orthographic = true;
        // The view is 1 unit tall for 16 pixels, so a pixel is 0.0625 units and a position p falls
        // at (p + 0.5) * 16. A sprite 0.25 units wide covers 4 pixels, one for each texel of Ramp.
        c.orthographicSize = 0.5f;
        c.clearFlags = CameraClearFlags::SolidColor;
        // Fully transparent, so an alpha of 0 in the target means that nothing was drawn on that
        // pixel.
        c.backgroundColor = Color{0, 0, 0, 0};
        c.nearClipPlane = 0.01f;
        c.farClipPlane = 10;
        c.targetTexture = std::move(t);
        c.drawOnProcessor = true;
    }
    // A 4 x 4 picture whose texel (x, y) is (x * 60, y * 60, 200, 255).
    static std::shared_ptr<Texture2D> Ramp() {
        // Red grows with x and green with y (0, 60, 120, 180), so each texel is unique and a
        // mirrored, turned or shifted picture shows up in the comparison.
        auto t = std::make_shared<Texture2D>(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) t->SetPixel(x, y, ToColor(Color32{uint8_t(x * 60), uint8_t(y * 60), 200, 255}));
        return t;
    }
    SpriteRenderer& Stamp(const std::string& name, std::shared_ptr<Texture2D> texture, Vec3 at, Vec2 size, int order = 0) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        auto& s = o.AddComponent<SpriteRenderer>();
        s.sprite.texture = std::move(texture);
        s.size = size;
        s.sortingOrder = order;
        return s;
    }
    // Rows are stored one after another, 16 pixels each, with row 0 at the lowest world y.
    Color32 At(int x, int y) const { return target->pixels()[static_cast<size_t>(y) * 16 + x]; }
    // Draws without stepping the world, so the numbers returned belong to this one drawing.
    CanvasDrawStats Draw() {
        CanvasDrawStats stats;
        EXPECT_TRUE(CanvasRasterizer::Draw(*camera, &stats));
        return stats;
    }
};

TEST_F(Canvas, ASpriteLandsOnItsPixelsTexelForTexelAndAFlipMirrorsIt) {
    auto ramp = Ramp();
    SpriteRenderer& s = Stamp("Ramp", ramp, {0, 0, 0}, {0.25f, 0.25f});
    world.StepFrame();  // the frame's pass draws it
    EXPECT_GT(target->contentVersion(), 0);
    // The sprite spans -0.125 to 0.125, which is pixel 6 up to 10, so texel (0, 0) lands on pixel
    // (6, 6) and texel (3, 3) on (9, 9).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(6 + x, 6 + y), ramp->GetPixels32()[static_cast<size_t>(y * 4 + x)]) << x << "," << y;
    // The pixels just left and just right of the sprite must stay clear.
    EXPECT_EQ(At(5, 6).a, 0);
    EXPECT_EQ(At(10, 9).a, 0);
    s.gameObject().transform().SetLocalScale({-1, 1, 1});
    world.StepFrame();
    // Mirrored about its centre, the sprite keeps its pixels, but the leftmost now shows the last
    // texel of the bottom row, index 3.
    EXPECT_EQ(At(6, 6), ramp->GetPixels32()[3]) << "a negative scale mirrors the picture";
}

TEST_F(Canvas, HigherOrdersDrawOnTopWhateverTheirCreationOrder) {
    auto red = std::make_shared<Texture2D>(1, 1), blue = std::make_shared<Texture2D>(1, 1);
    red->SetPixel(0, 0, Color{1, 0, 0, 1});
    blue->SetPixel(0, 0, Color{0, 0, 1, 1});
    // Top covers columns 4 to 11 and Under 6 to 13. Column 8 lies in both and must be red although
    // Under was created later; column 12 lies in Under alone.
    Stamp("Top", red, {0, 0, 0}, {0.5f, 0.5f}, 5);
    Stamp("Under", blue, {0.125f, 0, 0}, {0.5f, 0.5f}, 1);
    SpriteRenderer& tinted = Stamp("Half", blue, {-0.375f, -0.375f, 0}, {0.125f, 0.125f}, 9);
    tinted.color = Color{1, 1, 1, 0.5f};
    Draw();
    EXPECT_EQ(At(8, 8), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(12, 8), (Color32{0, 0, 255, 255}));
    // Alpha 0.5 is stored as 128 while blue stays 255: blending with the transparent background
    // must not darken the colour.
    EXPECT_EQ(At(1, 1), (Color32{0, 0, 255, 128})) << "half a colour over nothing keeps its colour";
}

TEST_F(Canvas, OnlyWhatChangedIsRepaintedAndTheResultEqualsAFullDrawing) {
    auto ramp = Ramp();
    // The stamps are 0.25 wide but 0.15 apart, so neighbours overlap. They all lie in the upper
    // part of the canvas, which leaves the lower rows free for the next stamp.
    for (int i = 0; i < 6; ++i) Stamp("Old", ramp, {-0.4f + 0.15f * i, 0.3f, 0}, {0.25f, 0.25f}, i);
    EXPECT_TRUE(Draw().fullRedraw);
    EXPECT_EQ(Draw().pixels, 0) << "nothing changed, nothing drawn";

    SpriteRenderer& added = Stamp("New", ramp, {0, -0.25f, 0}, {0.25f, 0.25f}, 10);
    CanvasDrawStats stats = Draw();
    EXPECT_FALSE(stats.fullRedraw);
    EXPECT_EQ(stats.pixels, 16) << "a new stamp costs its own area";
    added.gameObject().transform().SetPosition({0.25f, -0.25f, 0});
    stats = Draw();
    // The old place (columns 6 to 9) and the new one (10 to 13) do not overlap: at most 16 pixels
    // to clear and 16 to paint.
    EXPECT_LE(stats.pixels, 32);
    // The removed stamp lay in rows 2 to 5, where nothing else was drawn, so rows 0 to 5 must be
    // empty after the next drawing.
    world.DestroyImmediate(added.gameObject());
    Draw();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(At(x, y).a, 0) << "the removed stamp's area is clear again";

    // A cursor moving over settled stamps costs its own area, not theirs.
    for (int i = 0; i < 100; ++i) Draw();
    SpriteRenderer& cursor = Stamp("Cursor", ramp, {-0.25f, 0.3f, 0}, {0.25f, 0.25f}, 50);
    // Each step is 0.0625 units, one pixel, over stamps of lower order; the limit of 16 is the
    // cursor's own 4 x 4 pixels.
    for (int i = 0; i < 4; ++i) {
        cursor.gameObject().transform().SetPosition({-0.25f + 0.0625f * i, 0.3f, 0});
        EXPECT_LE(Draw().pixels, 16) << "frame " << i;
    }
    // A settled stamp joins the base without changing the picture.
    const std::vector<Color32> before = target->pixels();
    for (int i = 0; i < 100; ++i) Draw();
    EXPECT_TRUE(target->pixels() == before);

    // The same scene drawn whole by a second camera gives the same picture.
    auto other = std::make_shared<RenderTexture>(16, 16, 0);
    SceneObject& o = world.CreateObject("Second");
    o.transform().SetPosition({0, 0, -1});
    auto& second = o.AddComponent<Camera>();
    Configure(second, other);
    ASSERT_TRUE(CanvasRasterizer::Draw(second));
    EXPECT_TRUE(other->pixels() == target->pixels());
}

TEST_F(Canvas, TextIsDrawnInItsColourAndTheCanvasNeverSamplesItself) {
    SceneObject& o = world.CreateObject("Text");
    auto& text = o.AddComponent<TextMesh>();
    text.text = "II";
    text.color = Color{0, 1, 0, 1};
    text.anchor = TextAnchor::MiddleCenter;
    text.characterSize = 0.5f;  // a line half the canvas tall
    Draw();
    int covered = 0;
    for (const Color32& p : target->pixels())
        if (p.a > 0) {
            ++covered;
            // Only the colour is checked, not the alpha: a pixel the letters cover in part must
            // still be pure green.
            EXPECT_EQ(p.r, 0);
            EXPECT_EQ(p.g, 255);
        }
    EXPECT_GT(covered, 4);
    EXPECT_EQ(At(0, 0).a, 0);
    EXPECT_EQ(At(15, 15).a, 0);

    auto self = std::make_shared<Material>();
    self->SetMainTexture(target);
    // The sprite fills the whole canvas, and its material reads the very target being drawn, which
    // still holds the text from the last drawing. With the text object gone, any pixel left over
    // could only come from that feedback.
    SpriteRenderer& feedback = Stamp("Self", nullptr, {0, 0, 0}, {1, 1});
    feedback.material = self;
    world.DestroyImmediate(o);
    Draw();
    for (const Color32& p : target->pixels()) EXPECT_EQ(p.a, 0);
}

}  // namespace
}  // namespace tolvan

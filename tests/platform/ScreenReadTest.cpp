/*
 * Checks that a screen read into a texture waits in a queue for the finished frame when there is a
 * window, and gives black at once when there is none. The fixture switches windowed mode on for
 * its tests and off again afterwards; the switch is static, and the headless test relies on it
 * being off. The last test checks how a texture's format decides the colour type and alpha of its
 * PNG.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/render/ImageCodec.h"
#include "platform/render/ScreenRead.h"
#include "platform/render/Texture2D.h"

using namespace tolvan;

namespace {

struct WindowedScreen : ::testing::Test {
    void SetUp() override { ScreenRead::SetWindowed(true); }
    void TearDown() override { ScreenRead::SetWindowed(false); }

    // A 4 x 3 frame, bottom row first, each pixel's red its column and green its row.
    static std::vector<uint8_t> Frame() {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 60), static_cast<uint8_t>(y * 60), 9, 255});
        return rgba;
    }
};

TEST_F(WindowedScreen, AReadWaitsForTheFinishedFrameAndTakesItsPart) {
    Texture2D t(3, 2, TextureFormat::RGB24, false);
    // The part starts at column 1, row 1, so texture pixel (0,0) must get frame pixel (1,1), which
    // has red 60 and green 60.
    t.ReadPixels(Rect{1, 1, 3, 2}, 0, 0);
    EXPECT_EQ(ScreenRead::pending(), 1u);
    EXPECT_EQ(t.GetPixels32()[0].a, 255);  // nothing copied yet: the frame is not drawn
    EXPECT_EQ(t.GetPixels32()[0].r, 0);
    const auto frame = Frame();
    ScreenRead::Deliver(4, 3, frame);
    EXPECT_EQ(ScreenRead::pending(), 0u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const Color32 p = t.GetPixels32()[static_cast<size_t>(y) * 3 + x];
            EXPECT_EQ(p.r, (x + 1) * 60) << x << "," << y;
            EXPECT_EQ(p.g, (y + 1) * 60) << x << "," << y;
        }
}

TEST_F(WindowedScreen, ATextureGoneBeforeTheFrameEndsIsNotWrittenTo) {
    auto t = std::make_unique<Texture2D>(4, 3);
    t->ReadPixels(Rect{0, 0, 4, 3}, 0, 0);
    t.reset();
    // Destroying the texture has to withdraw its request, so the queue is empty before a frame
    // arrives.
    EXPECT_EQ(ScreenRead::pending(), 0u);
    const auto frame = Frame();
    ScreenRead::Deliver(4, 3, frame);  // would write through a dangling pointer
}

TEST(HeadlessScreen, ReadsBlackAtOnce) {
    Texture2D t(2, 2, TextureFormat::RGB24, false);
    // A white pixel first, so the black found later must come from the read.
    t.SetPixel(0, 0, Color::white());
    t.ReadPixels(Rect{0, 0, 2, 2}, 0, 0);
    EXPECT_EQ(ScreenRead::pending(), 0u);
    EXPECT_EQ(t.GetPixels32()[0], (Color32{0, 0, 0, 255}));
}

TEST(TexturePng, AnRgbTextureWritesA24BitFileAndOthersKeepAlpha) {
    for (auto [format, colourType] : {std::pair{TextureFormat::RGB24, 2}, std::pair{TextureFormat::RGBA32, 6}}) {
        Texture2D t(2, 2, format, false);
        t.SetPixel(1, 0, Color{1, 0, 0, 0.5f});
        const auto png = t.EncodeToPNG();
        ASSERT_GT(png.size(), 26u);
        // Byte 25 is the colour type in a PNG header: 8 signature bytes, 8 for chunk length and
        // name, 8 for the size, 1 for bit depth.
        EXPECT_EQ(png[25], colourType);
        auto decoded = DecodeImage(png, kShippedPictureBudget);
        ASSERT_TRUE(decoded);
        // Bottom row first in the texture, top row first in the file.
        const uint8_t* p = &decoded->rgba[(1 * 2 + 1) * 4];
        EXPECT_EQ(p[0], 255);
        // Alpha 0.5 is 127.5 of 255 and is stored as 128; RGB24 has no alpha, so it decodes as
        // opaque.
        EXPECT_EQ(p[3], format == TextureFormat::RGB24 ? 255 : 128);
    }
}

}  // namespace

/*
 * Checks the quality, screen and fog settings, and the textures and render textures that hold
 * pixels. The settings live in static state shared by the whole process, so their tests reset them
 * before they start and again when done. The texture tests mostly fill small gradients and compare
 * pixels, which shows where a pixel came from as well as whether it survived. Refused requests
 * must leave the old state in place, and LogCapture counts the lines they write.
 */
#include <gtest/gtest.h>

#include "support/PictureBombs.h"

#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture2D.h"

using namespace tolvan;

namespace {

class Quality : public ::testing::Test {
protected:
    // Reset on both sides: a test neither inherits a level from an earlier one nor leaves its own
    // behind.
    void SetUp() override { QualitySettings::Reset(); }
    void TearDown() override { QualitySettings::Reset(); }
};

TEST_F(Quality, LevelsAreClampedToTheOnesThatExist) {
    struct Case {
        int asked;
        int got;
    };
    // Three levels exist after a reset, so 2 is the top and larger requests end there.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 2}, Case{-1, 0}, Case{1000, 2}}) {
        QualitySettings::SetQualityLevel(c.asked);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.got) << "asked " << c.asked;
    }
    QualitySettings::SetNames({"Fastest", "Fast", "Simple", "Good", "Beautiful"});
    QualitySettings::SetQualityLevel(4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4) << "a longer list allows more";
    // The new list holds one name, so the current level 4 has to fall to 0 without another
    // SetQualityLevel call.
    QualitySettings::SetNames({"Only"});
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0) << "a shorter list pulls the current level in";
    LogCapture log;
    QualitySettings::SetNames({});
    EXPECT_EQ(QualitySettings::names().size(), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(Quality, StepsStopAtTheEndsAndEachLevelBringsItsPixelLights) {
    QualitySettings::SetQualityLevel(2);
    QualitySettings::IncreaseLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::pixelLightCount(), 4);
    QualitySettings::SetPixelLightCount(0);  // what a mirror pass does for a moment
    EXPECT_EQ(QualitySettings::pixelLightCount(), 0);
    // The step to level 1 loads that level's count of 2 and drops the 0 set by hand.
    QualitySettings::DecreaseLevel();
    EXPECT_EQ(QualitySettings::pixelLightCount(), 2);
    QualitySettings::DecreaseLevel();
    QualitySettings::DecreaseLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::pixelLightCount(), 0);
}

TEST(Screens, SetResolutionKeepsAValidSizeAndTheFullScreenFlag) {
    Screen::Reset();
    Screen::SetResolution(1280, 720, true);
    // The capture opens after the valid request, so the one line counted comes from the zero
    // width.
    LogCapture log;
    Screen::SetResolution(0, 720, false);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_TRUE(Screen::fullScreen()) << "an ignored request changes nothing";
    Screen::SetDisplay(2560, 1440, 420);
    EXPECT_EQ(Screen::currentResolution(), (Resolution{2560, 1440, 60}));
    EXPECT_FLOAT_EQ(Screen::dpi(), 420);
    EXPECT_EQ(Screen::resolutions().back(), Screen::currentResolution());
    Screen::Reset();
}

TEST(Fog, LinearFogFadesBetweenItsDistances) {
    RenderSettings::Reset();
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(1000), 1) << "no fog while it is off";
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 110;
    struct Case {
        float distance;
        float factor;
    };
    // A factor of 1 is clear and 0 fully fogged: at 60 it is (110 - 60) / (110 - 10) = 0.5, and
    // outside the band it is clamped.
    for (Case c : {Case{0, 1}, Case{10, 1}, Case{60, 0.5f}, Case{110, 0}, Case{500, 0}})
        EXPECT_FLOAT_EQ(RenderSettings::FogFactor(c.distance), c.factor) << c.distance;
    // Start and end are now equal, so the same division would be by zero; a distance past the band
    // must still give 0.
    RenderSettings::fogEndDistance = 10;
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(20), 0) << "an empty band is a wall";
    RenderSettings::Reset();
}

// ---------------------------------------------------------------- textures

Texture2D Gradient(int w, int h) {
    // Column and row go into red and green, so no two pixels of one gradient are alike and a
    // shifted or flipped copy shows.
    Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, Color(x / float(w), y / float(h), 0.5f, 1));
    return t;
}

TEST(Textures, OutOfRangeReadsFollowTheWrapMode) {
    Texture2D t = Gradient(4, 2);
    struct Case {
        TextureWrapMode mode;
        int x;
        int expectX;
    };
    // The width is 4. Repeat wraps 5 to 1 and -1 to 3, Clamp stops at 3 and 0, and Mirror reflects
    // with the edge pixel counted twice, so 4 reads 3 and -1 reads 0.
    for (Case c : {Case{TextureWrapMode::Repeat, 5, 1}, Case{TextureWrapMode::Repeat, -1, 3},
                   Case{TextureWrapMode::Clamp, 9, 3}, Case{TextureWrapMode::Clamp, -3, 0},
                   Case{TextureWrapMode::Mirror, 4, 3}, Case{TextureWrapMode::Mirror, -1, 0}}) {
        t.wrapMode = c.mode;
        EXPECT_EQ(t.GetPixel(c.x, 0), t.GetPixel(c.expectX, 0)) << static_cast<int>(c.mode) << " x " << c.x;
    }
}

TEST(Textures, WrongPixelCountsAreLoggedAndChangeNothing) {
    Texture2D t = Gradient(4, 4);
    std::vector<Color> before = t.GetPixels();
    LogCapture log;
    t.SetPixels(std::vector<Color>(15, Color::red()));
    // Nine colours do fit a 3 x 3 block, but from (2, 2) the block would reach column 4 of a
    // texture whose last is 3.
    t.SetPixels(2, 2, 3, 3, std::vector<Color>(9, Color::red()));
    // A single pixel outside is dropped without a log line, so the two lines counted are from the
    // SetPixels calls.
    t.SetPixel(4, 0, Color::red());
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(t.GetPixels(), before);
    t.SetPixels(1, 1, 2, 2, std::vector<Color>(4, Color::red()));
    EXPECT_EQ(t.GetPixel(2, 2), Color::red());
    EXPECT_EQ(t.GetPixel(0, 0), before[0]);
}

TEST(Textures, AFormatWithoutAlphaStoresItOpaque) {
    Texture2D t(2, 2, TextureFormat::RGB24, false);
    t.SetPixel(0, 0, Color(1, 0, 0, 0.2f));
    EXPECT_EQ(t.GetPixel(0, 0), Color::red());
    Texture2D rgba(2, 2);
    rgba.SetPixel(0, 0, Color(1, 0, 0, 0.2f));
    // The tolerance is one step of an 8-bit channel.
    EXPECT_NEAR(rgba.GetPixel(0, 0).a, 0.2f, 1.0f / 255);
}

TEST(Textures, PngRoundTripKeepsPixelsAndTheirOrientation) {
    Texture2D t = Gradient(5, 3);
    t.SetPixel(0, 0, Color(0, 0, 0, 0.5f));  // the bottom-left corner stays at the bottom left
    std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    // Starts at another size, so the load must also resize it.
    Texture2D loaded(1, 1);
    ASSERT_TRUE(loaded.LoadImage(png, kShippedPictureBudget));
    EXPECT_EQ(loaded.width(), 5);
    EXPECT_EQ(loaded.height(), 3);
    EXPECT_EQ(loaded.GetPixels32(), t.GetPixels32());
    EXPECT_EQ(loaded.updateCount(), 1) << "a load applies itself";
}

TEST(Textures, BytesThatAreNoPictureLeaveTheTextureAsItWas) {
    Texture2D t = Gradient(3, 3);
    std::vector<Color32> before = t.GetPixels32();
    LogCapture log;
    // Begins like a PNG signature and then breaks off, so a check of the first letters alone would
    // not refuse it.
    std::vector<uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(t.LoadImage(junk, kShippedPictureBudget));
    EXPECT_FALSE(t.LoadImage({}, kShippedPictureBudget));
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.GetPixels32(), before);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(Textures, TheDecoderRefusesAPicturePastItsBudgetFromTheHeader) {
    const std::vector<uint8_t> tenByTen = Gradient(10, 10).EncodeToPNG();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Two limits apply at once: the length of a side and the total number of pixels. With
        // {100, 99} a 10 x 10 picture passes on its sides and fails on its 100 pixels.
        PixelBudget budget;
        const char* reason;  // nullptr: decoded
    } cases[] = {
        {"within the budget", tenByTen, PixelBudget::Square(10), nullptr},
        {"a side past it", tenByTen, PixelBudget::Square(9), "10 x 10, past the 9 a side"},
        {"more pixels than it allows", tenByTen, PixelBudget{100, 99}, "10 x 10, past the 100 a side and 99 pixels"},
        {"a tiny file claiming 16000 x 16000", tolvan::testing::PngClaiming(16000, 16000), PixelBudget::Square(1024),
         "16000 x 16000, past"},
        {"a header claiming a size its pixels lack", tolvan::testing::PngClaiming(4, 4), PixelBudget::Square(1024),
         "does not decode"},
        {"no picture", {1, 2, 3}, PixelBudget::Square(1024), "not a PNG or JPEG"},
        {"a JPEG", Gradient(10, 10).EncodeToJPG(), PixelBudget::Square(10), nullptr},
        // Huffman counts adding up past 256 symbols, which the image library would write past its tables for.
        {"a JPEG whose Huffman table overflows",
         {0xff, 0xff, 0xd8, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xc4, 0xff, 0x01, 0x00,
          0x7f, 0xff, 0x69, 0x6a, 0xe8, 0x04, 0xff, 0xff, 0xff, 0xff, 0x89, 0xff, 0xff, 0xff, 0xff, 0xfe, 0xff, 0xff, 0xff, 0x47},
         PixelBudget::Square(1024), "not a PNG or JPEG"},
        // The same with the counts read on past a short table's segment, as the library reads them.
        {"a JPEG whose short Huffman table overflows",
         {0xff, 0xff, 0xd8, 0xff, 0xc4, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00, 0x00, 0x3c, 0xaf,
          0xe9, 0xa7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54, 0x78, 0x28, 0xaf, 0x00, 0x01, 0x00},
         PixelBudget::Square(1024), "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto image = DecodeImage(c.bytes, c.budget, &why);
        EXPECT_EQ(image.has_value(), c.reason == nullptr);
        // The wording tells where the refusal came from: a size past the budget is known from the
        // header, while "does not decode" means the header passed and the pixels failed.
        if (c.reason) EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        else EXPECT_EQ(image->rgba.size(), 10u * 10 * 4);
    }
}

TEST(Textures, ReadPixelsCopiesFromTheActiveRenderTexture) {
    auto canvas = std::make_shared<RenderTexture>(8, 8, 0);
    ASSERT_TRUE(canvas->Create());
    canvas->pixels()[1 * 8 + 2] = {255, 0, 0, 255};  // (2, 1)
    RenderTexture::active = canvas;
    Texture2D copy(4, 4, TextureFormat::ARGB32, false);
    // The copy starts at (2, 1), which puts the red pixel at (0, 0) and an unwritten one beside
    // it.
    copy.ReadPixels({2, 1, 6, 6}, 0, 0);
    // Without an active render texture the next ReadPixels reads the screen; the static pointer
    // would also keep the canvas alive.
    RenderTexture::active.reset();
    EXPECT_EQ(copy.GetPixel(0, 0), Color::red());
    EXPECT_EQ(copy.GetPixel(1, 0), Color::clear());
    Texture2D screen(2, 2, TextureFormat::RGB24, false);
    screen.ReadPixels({0, 0, 2, 2}, 0, 0);
    EXPECT_EQ(screen.GetPixel(1, 1), Color::black()) << "the headless screen reads black";
}

TEST(RenderTextures, ACreatedTextureKeepsItsSizeUntilReleased) {
    RenderTexture rt(256, 256, 16);
    rt.isPowerOfTwo = true;
    EXPECT_FALSE(rt.IsCreated());
    EXPECT_TRUE(rt.pixels().empty());
    rt.Create();
    EXPECT_EQ(rt.pixels().size(), 256u * 256u);
    LogCapture log;
    // Refused and logged while the texture is created; the same call works after Release and
    // leaves the depth at 16.
    rt.SetSize(512, 512);
    EXPECT_EQ(rt.width(), 256);
    EXPECT_EQ(log.lines().size(), 1u);
    rt.Release();
    rt.SetSize(512, 512);
    EXPECT_EQ(rt.width(), 512);
    EXPECT_EQ(rt.depth(), 16);
}

}  // namespace

#pragma once
// A picture held in memory as 8-bit RGBA pixels, row 0 at the bottom. Edits stay in
// memory until Apply, which the window backend takes as the cue to upload.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace tolvan {

// Every format is kept as RGBA8; a format without alpha stores alpha 1, Alpha8 stores
// only alpha (colour reads white).
enum class TextureFormat { Alpha8, RGB24, RGBA32, ARGB32 };

class Texture2D : public Texture {
public:
    // A size below 1 is logged and taken as 1.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    Texture2D(const Texture2D&) = default;
    Texture2D& operator=(const Texture2D&) = default;
    ~Texture2D() override;  // drops a screen read still waiting for its frame

    int width() const override { return width_; }
    int height() const override { return height_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    int updateCount() const { return updates_; }  // how many times Apply ran

    // Out-of-range coordinates follow the wrap mode.
    Color GetPixel(int x, int y) const;
    Color GetPixelBilinear(float u, float v) const;  // u, v in 0..1 across the picture
    void SetPixel(int x, int y, Color c);            // out of range: ignored
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    // A whole picture (width × height colours, bottom row first) or a block; a wrong count
    // or a block outside the picture is logged and ignored.
    void SetPixels(std::span<const Color> colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    void SetPixels32(std::span<const Color32> colors);
    void Apply(bool updateMipmaps = true) {
        (void)updateMipmaps;
        ++updates_;
    }
    // New size and format; the pixels start transparent black.
    void Reinitialize(int width, int height, TextureFormat format, bool mipChain);

    // Copies a rectangle of the active render texture (or of the screen when none is
    // active; headless, the screen reads black) to (destX, destY); the part that falls
    // outside either picture is skipped. In a window the screen's pixels arrive once the
    // frame is wholly drawn, before the next frame starts (ScreenRead.h).
    void ReadPixels(Rect source, int destX, int destY);

    // PNG of the picture (top row first, as image files are; an RGB24 texture gives a
    // 24-bit file); empty on failure.
    std::vector<uint8_t> EncodeToPNG() const;
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
    // Takes size and pixels from PNG or JPEG bytes and applies them; false, with a log
    // line (or the reason in why, when given), when the bytes are not a picture or one past
    // the budget; the texture is then left as it was.
    bool LoadImage(std::span<const uint8_t> bytes, const PixelBudget& budget, std::string* why = nullptr);

private:
    Color32 Store(Color c) const;
    int WrapX(int x) const;
    int WrapY(int y) const;

    int width_ = 1, height_ = 1;
    TextureFormat format_ = TextureFormat::RGBA32;
    bool mipChain_ = true;
    int updates_ = 0;
    std::vector<Color32> pixels_;
};

}  // namespace tolvan

/*
 * Keeps a picture as 32-bit pixels, bottom row first, and moves it between colours, screen reads
 * and image files. Writes pass through Store, which applies the format's rules, except in
 * LoadImage, which switches to RGBA32 and copies bytes directly. GetPixel wraps positions outside
 * the picture, while writes there are skipped or refused. Indexing relies on pixels_ holding
 * width_ times height_ entries, so code that changes the size must resize it as well.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScreenRead.h"

namespace tolvan {

namespace {
// A size of at least 1 is what Wrap depends on, since it takes remainders by the size.
int AtLeastOne(int size, const char* what) {
    if (size >= 1) return size;
    Log::Errorf("Texture {} {} is below 1; using 1", what, size);
    return 1;
}

int Wrap(int v, int size, TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp: return std::clamp(v, 0, size - 1);
        // One period is the picture followed by its mirror image. At size 4 the period is 8: v = 5
        // gives 7 - 5 = 2, and v = -1 becomes 7, which gives 0.
        case TextureWrapMode::Mirror: {
            int period = size * 2;
            int m = ((v % period) + period) % period;
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat: break;
    }
    // The remainder of a negative number is negative in C++, so the size is added and the
    // remainder taken again: at size 4, v = -1 gives 3.
    return ((v % size) + size) % size;
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) {
    Reinitialize(width, height, format, mipChain);
}

Texture2D::~Texture2D() {
    // A waiting screen read points at this texture, and Deliver would write through that pointer
    // after the texture is gone. Checking the count first avoids a search when nothing waits.
    if (ScreenRead::pending() > 0) ScreenRead::Cancel(*this);
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    width_ = AtLeastOne(width, "width");
    height_ = AtLeastOne(height, "height");
    format_ = format;
    mipChain_ = mipChain;
    // The old picture is lost. Store reads format_, so the format has to be set before this fill;
    // in RGB24 the cleared pixels get alpha 255.
    pixels_.assign(static_cast<size_t>(width_) * height_, Store(Color::clear()));
}

// Pixels take four channels in every format. Those the format lacks are pinned to 255, so RGB24
// reads back opaque and Alpha8 reads back white with its own alpha.
Color32 Texture2D::Store(Color c) const {
    Color32 p = ToColor32(c);
    if (format_ == TextureFormat::RGB24) p.a = 255;
    if (format_ == TextureFormat::Alpha8) p.r = p.g = p.b = 255;
    return p;
}

int Texture2D::WrapX(int x) const { return Wrap(x, width_, wrapMode); }
int Texture2D::WrapY(int y) const { return Wrap(y, height_, wrapMode); }

Color Texture2D::GetPixel(int x, int y) const {
    return ToColor(pixels_[static_cast<size_t>(WrapY(y)) * width_ + WrapX(x)]);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Pixel centres sit at half positions, hence the 0.5. At width 4, u = 0.5 gives fx = 1.5, an
    // even mix of columns 1 and 2; u = 0 gives -0.5, an even mix of columns -1 and 0, where -1
    // wraps to 3 under Repeat.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    // floor, not a bare cast, which would round -0.5 up to 0 and make tx negative.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color bottom = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color top = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(bottom, top, ty);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Dropped without a log line, so drawing may run over the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = Store(c);
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width_, height_); }

// The block may reach past the edges, where wrapMode picks the pixels. A width or height of zero
// or less gives an empty list.
std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    std::vector<Color> out;
    if (blockWidth <= 0 || blockHeight <= 0) return out;
    out.reserve(static_cast<size_t>(blockWidth) * blockHeight);
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i) out.push_back(GetPixel(x + i, y + j));
    return out;
}

void Texture2D::SetPixels(std::span<const Color> colors) { SetPixels(0, 0, width_, height_, colors); }

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
    // Unlike GetPixels, nothing wraps or is cut to fit: a block that is partly outside, or has the
    // wrong number of colours, is logged and leaves the texture untouched.
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x + blockWidth > width_ || y + blockHeight > height_) {
        Log::Errorf("Texture \"{}\": block {}x{} at ({}, {}) is outside its {}x{} pixels", name, blockWidth,
                    blockHeight, x, y, width_, height_);
        return;
    }
    if (colors.size() != static_cast<size_t>(blockWidth) * blockHeight) {
        Log::Errorf("Texture \"{}\": {} colours given for a block of {}x{}", name, colors.size(), blockWidth,
                    blockHeight);
        return;
    }
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i)
            pixels_[static_cast<size_t>(y + j) * width_ + x + i] = Store(colors[static_cast<size_t>(j) * blockWidth + i]);
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
    if (colors.size() != pixels_.size()) {
        Log::Errorf("Texture \"{}\": {} colours given for {}x{} pixels", name, colors.size(), width_, height_);
        return;
    }
    // Goes through Store rather than a plain copy, so alpha given to an RGB24 texture still
    // becomes 255.
    for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = Store(ToColor(colors[i]));
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    const RenderTexture* from = RenderTexture::active.get();
    // An active render texture is read at once, even in a window. Otherwise a windowed read
    // returns with the pixels unchanged, and they arrive when ScreenRead::Deliver runs.
    if (!from && ScreenRead::windowed()) {
        ScreenRead::Queue(*this, source, destX, destY);
        return;
    }
    const int sx = static_cast<int>(std::lround(source.x)), sy = static_cast<int>(std::lround(source.y));
    const int w = static_cast<int>(std::lround(source.width)), h = static_cast<int>(std::lround(source.height));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int dx = destX + i, dy = destY + j, fx = sx + i, fy = sy + j;
            if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
            // Opaque black is what the headless screen reads as, and also an active render texture
            // whose buffer has not been created.
            Color32 c{0, 0, 0, 255};
            if (from) {
                // Pixels outside the source are skipped, so the texture keeps what it had there.
                if (fx < 0 || fy < 0 || fx >= from->width() || fy >= from->height()) continue;
                if (!from->pixels().empty()) c = from->pixels()[static_cast<size_t>(fy) * from->width() + fx];
            }
            pixels_[static_cast<size_t>(dy) * width_ + dx] = Store(ToColor(c));
        }
}

namespace {
// Image files keep the top row first; textures keep the bottom row first.
std::vector<uint8_t> FlippedBytes(const std::vector<Color32>& pixels, int width, int height) {
    std::vector<uint8_t> out(pixels.size() * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // At height 3, row 0 of the output comes from row 2 of the texture.
            const Color32& p = pixels[static_cast<size_t>(height - 1 - y) * width + x];
            uint8_t* o = &out[(static_cast<size_t>(y) * width + x) * 4];
            o[0] = p.r;
            o[1] = p.g;
            o[2] = p.b;
            o[3] = p.a;
        }
    return out;
}
}  // namespace

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    // FlippedBytes gives four bytes a pixel in every format; the last argument is false only for
    // RGB24, where Store keeps alpha at 255.
    return EncodePng(width_, height_, FlippedBytes(pixels_, width_, height_), format_ != TextureFormat::RGB24);
}

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
    // Quality is brought into 1 to 100, so 0 becomes 1 and 150 becomes 100.
    return EncodeJpg(width_, height_, FlippedBytes(pixels_, width_, height_), std::clamp(quality, 1, 100));
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, const PixelBudget& budget, std::string* why) {
    std::string reason;
    std::optional<DecodedImage> image = DecodeImage(bytes, budget, &reason);
    // A failed decode returns before any member changes, so the old picture stays. The reason goes
    // to the caller when why is given and to the log only when it is null.
    if (!image) {
        if (why) *why = std::move(reason);
        else Log::Errorf("Texture \"{}\": {}", name, reason);
        return false;
    }
    width_ = image->width;
    height_ = image->height;
    // Replaces whatever format the texture had, so all four decoded channels can be stored as they
    // are.
    format_ = TextureFormat::RGBA32;
    pixels_.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Turns the file's top-first rows back to bottom-first, the reverse of FlippedBytes.
            // The loop writes every pixel, so old values left by resize do not show.
            const uint8_t* p = &image->rgba[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
            pixels_[static_cast<size_t>(y) * width_ + x] = {p[0], p[1], p[2], p[3]};
        }
    Apply();
    return true;
}

}  // namespace tolvan

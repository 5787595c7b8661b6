#pragma once
// PNG and JPEG bytes to and from 8-bit RGBA pixels, top row first as in image files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4
};

struct ImageInfo {
    int width = 0;
    int height = 0;
    bool png = false;  // else JPEG
};

// How large a picture a caller lets open, checked against the header before anything is
// decoded: a few hundred bytes of PNG can claim 16000 x 16000 pixels (1 GB decoded).
struct PixelBudget {
    int maxSide = 0;
    int64_t maxPixels = 0;
    static constexpr PixelBudget Square(int side) { return {side, int64_t(side) * side}; }
    bool Allows(int width, int height) const {
        return width > 0 && height > 0 && width <= maxSide && height <= maxSide && int64_t(width) * height <= maxPixels;
    }
};
// The largest picture the game ships in its assets is 512 a side; this leaves room.
inline constexpr PixelBudget kShippedPictureBudget = PixelBudget::Square(4096);

// The one decoder of every picture: reads the size from the header, refuses a picture past
// the budget, then decodes. On failure, why (when given) says what was wrong.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, const PixelBudget& budget,
                                        std::string* why = nullptr);
// Size and kind from the header alone; nullopt when the bytes are no PNG or JPEG.
std::optional<ImageInfo> ProbeImage(std::span<const uint8_t> bytes);
// Empty on failure (a size below 1 or too few pixels). Without keepAlpha the file holds
// 24-bit RGB pixels and the alpha bytes are dropped.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba, bool keepAlpha = true);
std::vector<uint8_t> EncodeJpg(int width, int height, std::span<const uint8_t> rgba, int quality);

}  // namespace tolvan

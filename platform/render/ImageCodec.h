#pragma once
// PNG and JPEG bytes to and from 8-bit RGBA pixels, top row first as in image files.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tolvan {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4
};

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes);

struct ImageInfo {
    int width = 0;
    int height = 0;
    bool png = false;  // else JPEG
};
// Size and kind from the header alone; nullopt when the bytes are no PNG or JPEG.
std::optional<ImageInfo> ProbeImage(std::span<const uint8_t> bytes);
// Empty on failure (a size below 1 or too few pixels). Without keepAlpha the file holds
// 24-bit RGB pixels and the alpha bytes are dropped.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba, bool keepAlpha = true);
std::vector<uint8_t> EncodeJpg(int width, int height, std::span<const uint8_t> rgba, int quality);

}  // namespace tolvan

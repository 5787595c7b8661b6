#include "platform/render/ImageCodec.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include <fmt/format.h>

// Private copies of the codecs, so another part of the program may embed its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace tolvan {

namespace {
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool Fits(int width, int height, std::span<const uint8_t> rgba) {
    return width > 0 && height > 0 && static_cast<size_t>(width) * static_cast<size_t>(height) * 4 <= rgba.size();
}

// The image library trusts a JPEG's Huffman tables: counts adding up past 256 symbols make it
// write past its tables. A walk over the markers finds such a table before the library reads
// any; what is malformed otherwise is left for the library to refuse.
bool JpegTablesFit(std::span<const uint8_t> b) {
    // The library, as a JPEG reader, skips fill bytes before the start marker too.
    size_t i = 0;
    while (i < b.size() && b[i] == 0xFF) ++i;
    if (i == 0 || i >= b.size() || b[i] != 0xD8) return true;  // not a JPEG
    ++i;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) {
            ++i;  // entropy-coded data between markers
            continue;
        }
        const uint8_t marker = b[i + 1];
        if (marker == 0xFF) {
            ++i;  // fill byte
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;  // a stuffed byte, TEM or a restart: no length follows
            continue;
        }
        if (marker == 0xD9) return true;
        const size_t length = static_cast<size_t>(b[i + 2]) << 8 | b[i + 3];
        if (length < 2) return true;
        if (marker == 0xC4) {
            // As the library reads it: sixteen counts per table even past the segment's end,
            // and zeros past the file's.
            long left = static_cast<long>(length) - 2;
            for (size_t p = i + 4; left > 0;) {
                size_t symbols = 0;
                for (size_t k = p + 1; k <= p + 16 && k < b.size(); ++k) symbols += b[k];
                if (symbols > 256) return false;
                p += 17 + symbols;
                left -= static_cast<long>(17 + symbols);
            }
        }
        if (i + 2 + length > b.size()) return true;
        i += 2 + length;
    }
    return true;
}
}  // namespace

std::optional<ImageInfo> ProbeImage(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX) || !JpegTablesFit(bytes)) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) return std::nullopt;
    static constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
    bool png = bytes.size() >= 4 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
    return ImageInfo{w, h, png};
}

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, const PixelBudget& budget, std::string* why) {
    auto refuse = [&](std::string reason) -> std::optional<DecodedImage> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    const std::optional<ImageInfo> header = ProbeImage(bytes);
    if (!header) return refuse("the bytes are not a PNG or JPEG picture");
    if (!budget.Allows(header->width, header->height))
        return refuse(fmt::format("the picture is {} x {}, past the {} a side and {} pixels allowed here", header->width,
                                  header->height, budget.maxSide, budget.maxPixels));
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return refuse(fmt::format("the picture does not decode ({})", stbi_failure_reason()));
    // The header was read by the same parser, but the budget holds whatever the decode says.
    if (w != header->width || h != header->height) {
        stbi_image_free(data);
        return refuse("the picture's size differs from its header");
    }
    DecodedImage image{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
    stbi_image_free(data);
    return image;
}

std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba, bool keepAlpha) {
    std::vector<uint8_t> out;
    if (!Fits(width, height, rgba)) return out;
    if (keepAlpha) {
        if (!stbi_write_png_to_func(Append, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
        return out;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) std::copy_n(&rgba[i * 4], 3, &rgb[i * 3]);
    if (!stbi_write_png_to_func(Append, &out, width, height, 3, rgb.data(), width * 3)) out.clear();
    return out;
}

std::vector<uint8_t> EncodeJpg(int width, int height, std::span<const uint8_t> rgba, int quality) {
    std::vector<uint8_t> out;
    if (!Fits(width, height, rgba)) return out;
    if (!stbi_write_jpg_to_func(Append, &out, width, height, 4, rgba.data(), quality)) out.clear();
    return out;
}

}  // namespace tolvan

#pragma once
// Pictures whose header claims another size than their bytes hold: a few dozen bytes that
// would open to gigabytes if anything decoded them on the header's word.
#include <cstdint>
#include <vector>

#include "platform/render/ImageCodec.h"

namespace tolvan::testing {

inline std::vector<uint8_t> PngClaiming(int width, int height) {
    const std::vector<uint8_t> pixel = {255, 0, 0, 255};
    std::vector<uint8_t> png = EncodePng(1, 1, pixel);
    auto put = [&](size_t at, int v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (24 - 8 * i));
    };
    put(16, width);  // IHDR's width and height follow the signature and the chunk's length and type
    put(20, height);
    return png;
}

}  // namespace tolvan::testing

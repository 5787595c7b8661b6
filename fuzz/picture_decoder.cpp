// The picture decoder on any bytes, under a budget as the game's callers give one: it
// refuses or decodes without crashing, never opens a picture past the budget, and what it
// opens has the size its header gives and a full buffer of pixels.
#include <cstdint>
#include <cstdlib>

#include "platform/render/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tolvan;
    // A livery's budget, small enough that every accepted input decodes quickly.
    constexpr PixelBudget kBudget = PixelBudget::Square(1024);
    const auto header = ProbeImage({data, size});
    const auto image = DecodeImage({data, size}, kBudget);
    if (!image) return 0;
    if (!header || !kBudget.Allows(image->width, image->height)) std::abort();
    if (image->width != header->width || image->height != header->height) std::abort();
    if (image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4) std::abort();
    return 0;
}

/*
 * Resizes a texture by copying its pixels out, computing the new ones in parallel bands of rows
 * and writing them back into the same texture. Bilinear and Point both enter ThreadedScale, which
 * fills the static buffers, sizes and ratios before a worker starts. BilinearScale or PointScale
 * then reads them and writes its own rows of newColors. Each band reports through Finished, and
 * the texture is written only after the count is full and the workers are joined.
 */
#include "social/profile/TextureScale.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/render/Texture2D.h"

namespace Pellum {

using tolvan::Color;

namespace {
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// Never more bands than rows, and at least one even for a processor count of 0. The remainder of
// the division goes to the last band: 10 rows on 4 processors give a slice of 2 and the bands 0-2,
// 2-4, 4-6 and 6-10, end excluded.
std::vector<TextureScale::ThreadData> TextureScale::Bands(int newHeight, int processors) {
    const int cores = std::max(1, std::min(processors, newHeight));
    std::vector<ThreadData> bands;
    if (cores < 2) return {{0, newHeight}};
    const int slice = newHeight / cores;
    for (int i = 0; i < cores - 1; ++i) bands.push_back({slice * i, slice * (i + 1)});
    bands.push_back({slice * (cores - 1), newHeight});
    return bands;
}

void TextureScale::Bilinear(tolvan::Texture2D& tex, int newWidth, int newHeight) { ThreadedScale(tex, newWidth, newHeight, true); }
void TextureScale::Point(tolvan::Texture2D& tex, int newWidth, int newHeight) { ThreadedScale(tex, newWidth, newHeight, false); }

void TextureScale::ThreadedScale(tolvan::Texture2D& tex, int newWidth, int newHeight, bool useBilinear) {
    newWidth = std::max(1, newWidth);
    newHeight = std::max(1, newHeight);
    texColors = tex.GetPixels();
    newColors.assign(static_cast<size_t>(newWidth) * newHeight, Color{});
    if (useBilinear) {
        // Spans the gaps between pixels, not the pixels: from 4 rows to 8, ratioY is 3/8 = 0.375,
        // so row 7 samples at 2.625, between rows 2 and 3. A source side of 1 makes the inner
        // float division infinite and the ratio 0.
        ratioX = 1.0f / (static_cast<float>(newWidth) / static_cast<float>(tex.width() - 1));
        ratioY = 1.0f / (static_cast<float>(newHeight) / static_cast<float>(tex.height() - 1));
    } else {
        ratioX = static_cast<float>(tex.width()) / static_cast<float>(newWidth);
        ratioY = static_cast<float>(tex.height()) / static_cast<float>(newHeight);
    }
    w = tex.width();
    h = tex.height();
    w2 = newWidth;
    const int processors = processorsOverride > 0 ? processorsOverride : static_cast<int>(std::thread::hardware_concurrency());
    const std::vector<ThreadData> bands = Bands(newHeight, processors);
    {
        // Reset before a worker exists: a count left from the previous resize would end the wait
        // below too early.
        std::lock_guard lock(mutex);
        finishCount = 0;
    }
    auto run = useBilinear ? &TextureScale::BilinearScale : &TextureScale::PointScale;
    std::vector<std::thread> workers;
    for (size_t i = 0; i + 1 < bands.size(); ++i) workers.emplace_back(run, bands[i]);
    run(bands.back());
    const int expected = static_cast<int>(bands.size());
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (finishCount >= expected) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A full count does not mean the threads have ended, and destroying a std::thread that is
    // still joinable terminates the program.
    for (auto& t : workers) t.join();
    tex.Reinitialize(newWidth, newHeight, tex.format(), tex.mipChain());
    tex.SetPixels(newColors);
    tex.Apply();
    texColors = {};
    newColors = {};
}

void TextureScale::Finished() {
    std::lock_guard lock(mutex);
    ++finishCount;
}

void TextureScale::BilinearScale(ThreadData data) {
    for (int y = data.start; y < data.end; ++y) {
        const int yFloor = static_cast<int>(std::floor(y * ratioY));
        // A picture one pixel high or wide has no neighbour: the last row or column stands in.
        const int yNext = std::min(yFloor + 1, h - 1);
        const size_t y1 = static_cast<size_t>(std::min(yFloor, h - 1)) * w;
        const size_t y2 = static_cast<size_t>(yNext) * w;
        const size_t yw = static_cast<size_t>(y) * w2;
        const float yLerp = y * ratioY - yFloor;
        for (int x = 0; x < w2; ++x) {
            const int xFloor = std::min(static_cast<int>(std::floor(x * ratioX)), w - 1);
            const int xNext = std::min(xFloor + 1, w - 1);
            const float xLerp = x * ratioX - xFloor;
            // Written without the lock, because the bands do not overlap and the source is only
            // read.
            newColors[yw + x] = Lerp(Lerp(texColors[y1 + xFloor], texColors[y1 + xNext], xLerp),
                                     Lerp(texColors[y2 + xFloor], texColors[y2 + xNext], xLerp), yLerp);
        }
    }
    Finished();
}

void TextureScale::PointScale(ThreadData data) {
    for (int y = data.start; y < data.end; ++y) {
        // Truncates to a source row: from 4 rows to 8 the ratio is 0.5, so rows 6 and 7 both copy
        // row 3.
        const size_t thisY = static_cast<size_t>(std::min(static_cast<int>(ratioY * y), h - 1)) * w;
        const size_t yw = static_cast<size_t>(y) * w2;
        for (int x = 0; x < w2; ++x)
            newColors[yw + x] = texColors[thisY + std::min(static_cast<size_t>(ratioX * x), static_cast<size_t>(w - 1))];
    }
    Finished();
}

}  // namespace Pellum

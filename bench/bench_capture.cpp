// The screenshot's two costs at 1280x720 and 1920x1080: handing a drawn frame to the waiting
// texture (the capture) and encoding it as PNG, each beside its baseline, a plain copy of
// the frame's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/ScreenRead.h"
#include "platform/render/Texture2D.h"

using namespace tolvan;

namespace {

// A frame like a game's: smooth gradients with some detail, not a flat colour that
// compresses to nothing.
std::vector<uint8_t> Frame(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / w);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = static_cast<uint8_t>(((x / 16 + y / 16) % 2) * 120 + (seed >> 28));
            p[3] = 255;
        }
    return rgba;
}

void BM_CopyFrameBaseline(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const std::vector<uint8_t> frame = Frame(w, h);
    std::vector<uint8_t> copy(frame.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}

void BM_CaptureIntoTexture(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const std::vector<uint8_t> frame = Frame(w, h);
    ScreenRead::SetWindowed(true);
    for (auto _ : state) {
        Texture2D shot(w, h, TextureFormat::RGB24, false);
        shot.ReadPixels(Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
        ScreenRead::Deliver(w, h, frame);
        benchmark::DoNotOptimize(shot.GetPixels32().data());
    }
    ScreenRead::SetWindowed(false);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}

void BM_EncodePng(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const std::vector<uint8_t> frame = Frame(w, h);
    Texture2D shot(w, h, TextureFormat::RGB24, false);
    ScreenRead::SetWindowed(true);
    shot.ReadPixels(Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
    ScreenRead::Deliver(w, h, frame);
    ScreenRead::SetWindowed(false);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> png = shot.EncodeToPNG();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_CopyFrameBaseline)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureIntoTexture)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

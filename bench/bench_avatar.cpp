// What the main thread stalls for between a 12-megapixel JPEG picked as avatar and the start
// of its upload: the file read, the header check, the decode brought within 2048 pixels, the
// fit to 256 and the JPEG encode, with the fit's bands on every processor and on one thread;
// and each step alone. Goal: under 300 ms in all.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/render/ImageCodec.h"
#include "platform/render/Texture2D.h"
#include "social/profile/PellumSolution.h"
#include "social/profile/TextureScale.h"

namespace {

using namespace tolvan;
namespace fs = std::filesystem;

constexpr int kWidth = 4000, kHeight = 3000;  // what a phone camera takes
constexpr int kQuality = 50;                  // the shipped settings' upload quality

// A photograph-like picture: smooth gradients with fine detail, so the JPEG is of a camera's size.
const fs::path& PickedFile() {
    static const fs::path file = [] {
        std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        uint32_t grain = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                grain = grain * 1664525u + 1013904223u;  // sensor noise, which a camera's JPEG carries
                const int n = static_cast<int>(grain >> 27) - 16;
                uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
                p[0] = static_cast<uint8_t>(std::clamp(x * 255 / kWidth + n, 0, 255));
                p[1] = static_cast<uint8_t>(std::clamp(y * 255 / kHeight + n, 0, 255));
                p[2] = static_cast<uint8_t>(std::clamp(((x / 7) ^ (y / 5)) % 256 + n, 0, 255));
                p[3] = 255;
            }
        const fs::path path = fs::temp_directory_path() / ("tolvan-bench-avatar-" + std::to_string(getpid()) + ".jpg");
        std::vector<uint8_t> jpg = EncodeJpg(kWidth, kHeight, rgba, 90);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpg.data()), static_cast<std::streamsize>(jpg.size()));
        std::printf("picked picture: %dx%d, %.1f MB JPEG\n", kWidth, kHeight, jpg.size() / 1e6);
        return path;
    }();
    return file;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole stall; the argument is the processors the fit's bands use (0: all of them).
void BM_PickedJpegToUploadStart(benchmark::State& state) {
    const fs::path& file = PickedFile();
    Pellum::TextureScale::processorsOverride = static_cast<int>(state.range(0));
    size_t bytesOut = 0;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = ReadAll(file);
        std::string why;
        auto picture = Pellum::PellumSolution::LoadPickedPicture(bytes, why);
        if (!picture) {
            state.SkipWithError(why.c_str());
            break;
        }
        Pellum::PellumSolution::ResizeTexture(*picture, Pellum::ImageSize::Size_256);
        std::vector<uint8_t> jpg = picture->EncodeToJPG(kQuality);
        bytesOut = jpg.size();
        benchmark::DoNotOptimize(jpg.data());
    }
    Pellum::TextureScale::processorsOverride = 0;
    state.counters["upload_bytes"] = static_cast<double>(bytesOut);
    state.counters["bands"] = static_cast<double>(
        state.range(0) > 0 ? state.range(0) : std::max(1u, std::thread::hardware_concurrency()));
}
BENCHMARK(BM_PickedJpegToUploadStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeaderProbe(benchmark::State& state) {
    std::vector<uint8_t> bytes = ReadAll(PickedFile());
    for (auto _ : state) benchmark::DoNotOptimize(ProbeImage(bytes));
}
BENCHMARK(BM_HeaderProbe)->Unit(benchmark::kMicrosecond);

// The decode and the box filter down to 2048 pixels.
void BM_DecodeWithin2048(benchmark::State& state) {
    std::vector<uint8_t> bytes = ReadAll(PickedFile());
    for (auto _ : state) {
        std::string why;
        benchmark::DoNotOptimize(Pellum::PellumSolution::LoadPickedPicture(bytes, why));
    }
}
BENCHMARK(BM_DecodeWithin2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fit from 2048x1536 to 256x192: bands on every processor against one thread.
void BM_FitTo256(benchmark::State& state) {
    std::vector<uint8_t> bytes = ReadAll(PickedFile());
    std::string why;
    auto working = Pellum::PellumSolution::LoadPickedPicture(bytes, why);
    Pellum::TextureScale::processorsOverride = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Texture2D copy(working->width(), working->height(), TextureFormat::RGBA32, false);
        copy.SetPixels32(working->GetPixels32());
        state.ResumeTiming();
        Pellum::PellumSolution::ResizeTexture(copy, Pellum::ImageSize::Size_256);
        benchmark::DoNotOptimize(copy.width());
    }
    Pellum::TextureScale::processorsOverride = 0;
}
BENCHMARK(BM_FitTo256)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeAvatar(benchmark::State& state) {
    std::vector<uint8_t> bytes = ReadAll(PickedFile());
    std::string why;
    auto picture = Pellum::PellumSolution::LoadPickedPicture(bytes, why);
    Pellum::PellumSolution::ResizeTexture(*picture, Pellum::ImageSize::Size_256);
    for (auto _ : state) benchmark::DoNotOptimize(picture->EncodeToJPG(kQuality));
}
BENCHMARK(BM_EncodeAvatar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bool ran = benchmark::RunSpecifiedBenchmarks() > 0;
    benchmark::Shutdown();
    std::error_code ec;
    if (ran) fs::remove(PickedFile(), ec);
    return 0;
}

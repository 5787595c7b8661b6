// The livery painter on a 1024 x 1024 canvas: a stamp placed and drawn into the canvas the
// car samples (the apply button, then one frame), with 300 stamps already on it; undoing
// one; the same canvas drawn whole (what every frame would cost without the change
// tracking); and a bake of the whole canvas stored as a livery file through the gallery.
// Goal: a stamp within one frame at 60 fps (16.7 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "garage/LiveryFile.h"
#include "garage/TexturePainter.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasRasterizer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Gallery.h"
#include "platform/store/SettingsStore.h"

namespace {

using namespace tolvan;

constexpr int kCanvas = 1024;

std::shared_ptr<Texture2D> Sticker() {
    auto t = std::make_shared<Texture2D>(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float dx = x - 127.5f, dy = y - 127.5f;
            const bool inside = dx * dx + dy * dy < 120 * 120;
            t->SetPixel(x, y, Color{x / 255.0f, y / 255.0f, 0.6f, inside ? 1.0f : 0.0f});
        }
    t->Apply();
    return t;
}

struct PainterScene {
    World world{1};
    TexturePainter* painter = nullptr;
    std::shared_ptr<RenderTexture> canvas = std::make_shared<RenderTexture>(kCanvas, kCanvas, 0);
    Camera* camera = nullptr;

    PainterScene() {
        Settings::Install(SettingsStore::InMemory());
        TexturePainter::RegisterStampTemplates();
        World::AwakeBatch batch(world);
        painter = &world.Spawn<TexturePainter>("Painter");
        painter->canvasTexture = canvas;
        Sprite sticker{"Disc", Sticker(), {}};
        sticker.pixelsPerUnit = 1600;  // 0.16 of the canvas a side: about 164 pixels
        painter->decals = {sticker};
        SceneObject& container = world.CreateObject("Brush Container");
        painter->brushContainer = container;
        painter->Cursor = container.CreateChild("Cursor");
        SceneObject& cam = world.CreateObject("Canvas Camera");
        cam.transform().SetPosition({0, 0, -1});
        camera = &cam.AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 0.5f;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color{0, 0, 0, 0};
        camera->nearClipPlane = 0.01f;
        camera->farClipPlane = 10;
        camera->targetTexture = canvas;
        camera->drawOnProcessor = true;
        painter->canvasCam = *camera;
    }
    void StampAt(int i) {
        const float x = static_cast<float>((i * 37) % 90) / 100.0f - 0.45f;
        const float y = static_cast<float>((i * 53) % 90) / 100.0f - 0.45f;
        painter->Cursor->transform().SetLocalPosition({x, y, 0});
        painter->SetBrushRotation(static_cast<float>((i * 29) % 360));
        painter->ApplyDecals();
    }
    // Stamps placed earlier: drawn, and settled on the canvas a couple of seconds later.
    void Fill(int stamps) {
        for (int i = 0; i < stamps; ++i) StampAt(i);
        for (int f = 0; f < 120; ++f) world.Step(1.0f / 60.0f);
    }
};

void BM_StampPlacedAndDrawn(benchmark::State& state) {
    PainterScene scene;
    scene.world.Step(1.0f / 60.0f);  // the set-up
    scene.Fill(300);
    int i = 300;
    for (auto _ : state) {
        scene.StampAt(i++);
        scene.world.Step(1.0f / 60.0f);  // the frame's canvas pass draws it
        state.PauseTiming();
        if (scene.painter->brushCounter >= 900) {
            scene.painter->DeleteAll();
            scene.world.Step(1.0f / 60.0f);
            scene.Fill(300);
        }
        state.ResumeTiming();
    }
    state.counters["stamps"] = scene.painter->brushCounter;
}
BENCHMARK(BM_StampPlacedAndDrawn)->Unit(benchmark::kMillisecond);

void BM_UndoRedrawn(benchmark::State& state) {
    PainterScene scene;
    scene.world.Step(1.0f / 60.0f);
    scene.Fill(300);
    int i = 300;
    for (auto _ : state) {
        state.PauseTiming();
        scene.StampAt(i++);
        scene.world.Step(1.0f / 60.0f);
        state.ResumeTiming();
        scene.painter->Undo();
        scene.world.Step(1.0f / 60.0f);  // the removed stamp's area is drawn again
    }
}
BENCHMARK(BM_UndoRedrawn)->Unit(benchmark::kMillisecond);

void BM_FullCanvasDrawing(benchmark::State& state) {
    // What every frame would cost without the change tracking: all 300 stamps drawn whole.
    PainterScene scene;
    scene.world.Step(1.0f / 60.0f);
    scene.Fill(300);
    for (auto _ : state) {
        state.PauseTiming();
        scene.camera->rasterState.reset();
        state.ResumeTiming();
        CanvasRasterizer::Draw(*scene.camera);
    }
}
BENCHMARK(BM_FullCanvasDrawing)->Unit(benchmark::kMillisecond);

void BM_BakeAndStore1024(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("tolvan-bench-livery-" + std::to_string(::getpid()));
    Gallery::SetPicturesFolderOverride(folder);
    PainterScene scene;
    scene.world.Step(1.0f / 60.0f);
    scene.Fill(300);
    for (auto _ : state) {
        // The bake as the painter does it: the canvas copied into a picture, then the PNG written.
        Texture2D picture(kCanvas, kCanvas, TextureFormat::ARGB32, false);
        RenderTexture::active = scene.canvas;
        picture.ReadPixels(Rect{0, 0, kCanvas, kCanvas}, 0, 0);
        RenderTexture::active = nullptr;
        picture.Apply();
        if (!LiveryFile::Write(0, 0, picture)) state.SkipWithError("the livery was not stored");
    }
    Gallery::SetPicturesFolderOverride(std::nullopt);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BakeAndStore1024)->Unit(benchmark::kMillisecond);


}  // namespace

BENCHMARK_MAIN();

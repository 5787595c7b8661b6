#include "platform/window/GameWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/AudioOutput.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/SdlInput.h"
#include "platform/window/UiDrawer.h"
#include "platform/window/Window.h"

namespace tolvan {
namespace {

gl::Lighting SceneLighting(World& world) {
    gl::Lighting l;
    for (Light* light : world.FindObjectsOfType<Light>())
        if (light->enabled() && light->type == LightType::Directional) {
            l.sunDirection = light->transform().forward();
            l.sunColor = light->color;
            l.sunIntensity = light->intensity;
            break;
        }
    l.ambient = RenderSettings::ambientLight;
    l.fog = RenderSettings::fog;
    l.fogColor = RenderSettings::fogColor;
    l.fogStart = RenderSettings::fogStartDistance;
    l.fogEnd = RenderSettings::fogEndDistance;
    return l;
}

void DrawCamera(World& world, Camera& camera, gl::SceneRenderer& renderer, int width, int height) {
    int x = 0, y = 0, w = width, h = height;
    if (camera.targetTexture) {
        if (!renderer.BindTarget(camera.targetTexture)) return;
        w = camera.targetTexture->width();
        h = camera.targetTexture->height();
    } else {
        Rect r = camera.pixelRect();
        x = static_cast<int>(r.x);
        y = static_cast<int>(r.y);
        w = std::max(1, static_cast<int>(r.width));
        h = std::max(1, static_cast<int>(r.height));
        if (x >= width || y >= height) return;
    }
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            Color c = camera.clearFlags == CameraClearFlags::Skybox && RenderSettings::fog ? RenderSettings::fogColor
                                                                                           : camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    glDisable(GL_SCISSOR_TEST);
    gl::View view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.eye = camera.transform().position();
    view.cullingMask = camera.cullingMask;
    view.farClip = camera.farClipPlane;
    view.viewport = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
    renderer.Draw(world, view, SceneLighting(world));
    if (camera.targetTexture) renderer.BindTarget(nullptr);
}

bool WriteScreenshot(const std::string& path, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom row first; pictures are stored top row first.
    std::vector<uint8_t> flipped(pixels.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<long>(row * static_cast<size_t>(y)), row,
                    flipped.begin() + static_cast<long>(row * static_cast<size_t>(height - 1 - y)));
    auto png = EncodePng(width, height, flipped);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace

bool RunWindowed(World& world, const WindowRunOptions& options, std::string& error) {
    Window::Options wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.hidden = options.hidden;
    wo.fullscreen = options.fullscreen;
    auto window = Window::Open(wo, error);
    if (!window) return false;
    gl::SceneRenderer renderer;
    if (!renderer.Init(error)) return false;
    std::string audioError;
    auto audio = AudioOutput::Open(audioError);
    if (!audio) Log::Warningf("No sound: {}", audioError);

    int width = window->width(), height = window->height();
    world.System<RenderSystem>().drawer = [&](Camera& camera) { DrawCamera(world, camera, renderer, width, height); };

    auto last = std::chrono::steady_clock::now();
    const auto began = last;
    long drawn = 0;
    bool pressed = false;
    for (long frame = 0; options.maxFrames < 0 || frame < options.maxFrames; ++frame) {
        bool open = window->PumpEvents([&](const SDL_Event& e) {
            FeedInput(e, height);
            // Mouse presses reach the widgets as touches would.
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                pressed = true;
                UiInput::PointerDown({static_cast<float>(e.button.x), static_cast<float>(height - e.button.y)});
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                pressed = false;
                UiInput::PointerUp({static_cast<float>(e.button.x), static_cast<float>(height - e.button.y)});
            } else if (e.type == SDL_MOUSEMOTION && pressed) {
                UiInput::PointerMove({static_cast<float>(e.motion.x), static_cast<float>(height - e.motion.y)});
            } else if (e.type == SDL_TEXTINPUT) {
                UiInput::Type(e.text.text);
            }
        });
        if (!open || Application::quitRequested()) break;
        width = window->width();
        height = window->height();
        if (Screen::width() != width || Screen::height() != height) Screen::SetResolution(width, height, false);

        glViewport(0, 0, width, height);
        glClearColor(0.05f, 0.05f, 0.07f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->BeginUi();
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        world.Step(std::clamp(dt, 1.0f / 1000.0f, 0.25f));  // cameras draw at the end of the frame
        if (options.perFrame) options.perFrame();
        DrawWidgets(world, height, [&renderer](const std::shared_ptr<Texture>& t) { return renderer.UiTexture(t); });
        window->EndUi();
        if (audio) audio->MixFrame(world, dt);
        if (!options.screenshot.empty() && options.maxFrames >= 0 && frame == options.maxFrames - 1)
            if (!WriteScreenshot(options.screenshot, width, height)) Log::Errorf("Could not write {}", options.screenshot);
        window->Present();
        renderer.ReleaseUnused();
        ++drawn;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (drawn > 0 && seconds > 0)
        Log::Infof("Drew {} frames in {:.2f} s: {:.1f} frames per second", drawn, seconds, static_cast<double>(drawn) / seconds);
    world.System<RenderSystem>().drawer = nullptr;
    return true;
}

}  // namespace tolvan

/*
 * Runs a world in a window: RunWindowed opens the window, renderer and sound, then loops over
 * events, step, drawing and presenting. FrameTarget supplies the framebuffer drawn into, the
 * world's step calls back into DrawCamera for its cameras, and the widgets go over the result
 * before it is scaled onto the window. The rectangle where the frame landed is kept and used by
 * ToFrame to turn the next frame's mouse positions into frame positions. Frame width and height
 * are shared by reference with the camera callback, so they must be settled before the step.
 * Screen reads and the screenshot come after the scaling and before presenting.
 */
#include "platform/window/GameWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/input/Cursor.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Antialiasing.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Rect.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenRead.h"
#include "platform/render/Skybox.h"
#include "platform/render/Material.h"
#include "platform/render/PostEffects.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/KeyRouting.h"
#include "platform/window/AudioOutput.h"
#include "platform/window/PostProcessor.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/SdlInput.h"
#include "platform/window/UiDrawer.h"
#include "platform/window/Window.h"

namespace tolvan {
namespace {

// The first enabled directional light found becomes the sun and any further ones are ignored. With
// none, the sun fields keep the defaults of gl::Lighting. Ambient light and fog come from the
// scene's settings either way.
gl::Lighting SceneLighting(World& world) {
    gl::Lighting l;
    for (Light* light : world.FindObjectsOfType<Light>())
        if (light->enabled() && light->type == LightType::Directional) {
            l.sunDirection = light->transform().forward();
            l.sunColor = light->color;
            l.sunIntensity = light->intensity;
            l.sunShadows = light->shadows != LightShadows::None;
            l.softShadows = light->shadows == LightShadows::Soft;
            break;
        }
    l.ambient = RenderSettings::ambientLight;
    l.fog = RenderSettings::fog;
    l.fogColor = RenderSettings::fogColor;
    l.fogStart = RenderSettings::fogStartDistance;
    l.fogEnd = RenderSettings::fogEndDistance;
    return l;
}

// Draws one camera into its texture, or into its rectangle of the framebuffer bound at the time.
// The order is fixed: choose the target, clear, sky, world, then the image effects, which need the
// finished picture.
void DrawCamera(World& world, Camera& camera, gl::SceneRenderer& renderer, gl::PostProcessor& post, int width, int height) {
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
        // A rectangle that begins past the frame's right or top edge would show nothing.
        if (x >= width || y >= height) return;
    }
    // With image effects the camera draws into a frame of its own that they filter onto the target.
    const auto effects = ActiveImageEffects(camera);
    // Remembered because the effects' frame takes over the binding; EndFrame is given this one to
    // put the filtered picture on.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const Vec4 shownAt{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
    const bool filtered = !effects.empty() && post.BeginFrame(w, h);
    // The effects' frame is only as large as the camera's rectangle, so drawing starts at its
    // corner. A camera at x 640 with width 640 draws at 0 to 640 there, while shownAt still holds
    // 640 for the way back. If BeginFrame fails, the camera is drawn unfiltered in its usual
    // place.
    if (filtered) x = y = 0;
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor, so without it a camera covering half the
    // frame would wipe the other half too.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // Depth clears obey the depth mask; if an earlier draw left it off, the old depth would
    // survive the clear.
    glDepthMask(GL_TRUE);
    gl::Lighting lighting = SceneLighting(world);
    // A camera's own sky stands before the scene's.
    std::shared_ptr<Material> skyMaterial = RenderSettings::skybox;
    if (auto* own = camera.gameObject().GetComponent<Skybox>(); own && own->enabled() && own->material)
        skyMaterial = own->material;
    // ReadSky stands on the left so that it runs whatever the clear flags are. Swapped, the short
    // circuit would skip it, and its access to the lighting, for cameras that don't clear to the
    // sky.
    const bool sky = gl::ReadSky(skyMaterial.get(), lighting) && camera.clearFlags == CameraClearFlags::Skybox;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            // With fog on, a skybox camera clears to the fog colour, which is what remains visible
            // if no sky can be drawn.
            Color c = camera.clearFlags == CameraClearFlags::Skybox && RenderSettings::fog ? RenderSettings::fogColor
                                                                                           : camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colours already there, so this camera is layered over the ones drawn before
        // it.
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
    view.layerCullDistances = camera.layerCullDistances;
    if (sky) renderer.DrawSky(view, lighting);
    renderer.Draw(world, view, lighting);
    if (filtered) post.EndFrame(camera, effects, static_cast<GLuint>(target), shownAt);
    // Leaves the texture again, so a later camera without one doesn't draw into it.
    if (camera.targetTexture) renderer.BindTarget(nullptr);
}

// Reads whatever framebuffer is bound for reading, so it must run after the frame has been put on
// the window and before the window is presented, as a swap leaves the back buffer's contents
// undefined.
bool WriteScreenshot(const std::string& path, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom row first; pictures are stored top row first.
    std::vector<uint8_t> flipped(pixels.size());
    // Bytes in one row of four-byte pixels. With a height of 720, GL's row 0 is copied to row 719
    // and row 719 to row 0.
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<long>(row * static_cast<size_t>(y)), row,
                    flipped.begin() + static_cast<long>(row * static_cast<size_t>(height - 1 - y)));
    auto png = EncodePng(width, height, flipped);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

// Hands the finished frame to the screen reads waiting for it.
void DeliverScreenReads(GLuint framebuffer, int width, int height) {
    // The framebuffer must hold one sample per pixel, since glReadPixels fails on a multisampled
    // one. Rows are handed over as GL gives them, bottom row first.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Back to the window, which is what the screenshot reads afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    ScreenRead::Deliver(width, height, pixels);
}

// Samples per pixel: the quality level's, raised while a camera's anti-aliasing effect is on.
int FrameSamples(World& world) {
    // One camera with the effect raises the samples of the whole frame, as all cameras without a
    // texture share it. Taking the larger value means the effect never lowers a higher quality
    // level, and an effect on an object without a camera counts for nothing.
    int samples = QualitySettings::current().antiAliasing;
    for (Antialiasing* effect : world.FindObjectsOfType<Antialiasing>())
        if (effect->enabled() && effect->gameObject().GetComponent<Camera>())
            samples = std::max(samples, Antialiasing::kSamples);
    return samples;
}

// The frame drawn at the render size (and with the quality level's samples per pixel),
// then scaled to the window with its proportions kept, as a phone's display scales a
// lowered resolution up.
class FrameTarget {
public:
    ~FrameTarget() { Release(); }

    // Binds the frame to draw into; 0 when the window itself is drawn into.
    GLuint Begin(int width, int height, int windowWidth, int windowHeight, int samples) {
        // One sample is the same as no multisampling, so 1 becomes 0. A request for 8 where the
        // driver allows 4 gives 4.
        samples = samples > 1 ? std::min(samples, MaxSamples()) : 0;
        // A frame of the window's own size without multisampling needs no buffers. Dropping the
        // old ones makes finished() return 0 and lets End stop early.
        if (width == windowWidth && height == windowHeight && samples == 0) {
            Release();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return 0;
        }
        // Buffers are kept from frame to frame and made anew only when size or samples change, or
        // when none exist.
        if (width != width_ || height != height_ || samples != samples_ || !resolved_) Make(width, height, samples);
        // If Make failed, it has zeroed every name and the sample count, so this yields 0 and the
        // window is drawn into.
        GLuint target = samples_ ? multi_ : resolved_;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        return target;
    }

    // The finished frame at the game's resolution, once End has run; 0 when the window holds it.
    GLuint finished() const { return resolved_; }

    // Puts the frame on the window; `shown` receives where it landed, in window pixels from the top left.
    void End(int windowWidth, int windowHeight, Rect& shown) {
        // Set even when the window was drawn directly, because mouse positions are mapped through
        // it.
        shown = Fit(windowWidth, windowHeight);
        if (!resolved_) return;
        // GL can't scale while it resolves a multisampled buffer into a single-sampled one, so the
        // samples are first merged at equal size and the scaling is a second blit.
        if (samples_) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, multi_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
            glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Both the clear and the blit obey the scissor, so a leftover one would cut the picture.
        // The clear paints the bars beside or above and below it black.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const int x0 = static_cast<int>(shown.x), x1 = static_cast<int>(shown.x + shown.width);
        // The rectangle counts from the window's top and GL from its bottom. For a 1280 by 720
        // frame in a 1000 by 1000 window, shown.y is 218 and the height 563, so y0 is 1000 - 781 =
        // 219 and y1 is 1000 - 218 = 782.
        const int y0 = windowHeight - static_cast<int>(shown.y + shown.height), y1 = windowHeight - static_cast<int>(shown.y);
        glBlitFramebuffer(0, 0, width_, height_, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

private:
    static int MaxSamples() {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        return std::max(0, static_cast<int>(most));
    }
    Rect Fit(int windowWidth, int windowHeight) const {
        // Without a frame of its own the picture fills the whole window, which also avoids
        // dividing by a zero size.
        if (!resolved_ || width_ <= 0 || height_ <= 0)
            return Rect{0, 0, static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
        // The smaller of the two scales makes the whole frame fit. A 640 by 360 frame in a 1280 by
        // 800 window has scales 2 and 2.22, so it becomes 1280 by 720 at 0, 40, with a bar of 40
        // pixels above and below.
        const float scale = std::min(static_cast<float>(windowWidth) / width_, static_cast<float>(windowHeight) / height_);
        const float w = std::round(width_ * scale), h = std::round(height_ * scale);
        return Rect{std::floor((windowWidth - w) / 2), std::floor((windowHeight - h) / 2), w, h};
    }
    void Make(int width, int height, int samples) {
        // Must come before the sizes are stored, because Release sets them to zero.
        Release();
        width_ = width, height_ = height, samples_ = samples;
        auto buffers = [&](GLuint& fbo, GLuint& colour, GLuint& depth, int n) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &colour);
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, colour);
            // Zero samples gives ordinary storage, so one helper makes both framebuffers. Size and
            // format have to match between the two for the resolving blit.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        };
        bool ok = buffers(resolved_, resolvedColour_, resolvedDepth_, 0);
        // The multisampled framebuffer is made only when asked for; the single-sampled one always
        // exists beside it, to be resolved into and read from.
        if (ok && samples_) ok = buffers(multi_, multiColour_, multiDepth_, samples_);
        if (!ok) {
            Log::Warningf("A {}x{} frame with {} samples could not be made; the window is drawn directly", width, height, samples);
            // Also frees a half-made pair, so the class holds either a complete frame or none.
            Release();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void Release() {
        for (GLuint* fbo : {&resolved_, &multi_})
            if (*fbo) glDeleteFramebuffers(1, fbo), *fbo = 0;
        for (GLuint* rb : {&resolvedColour_, &resolvedDepth_, &multiColour_, &multiDepth_})
            if (*rb) glDeleteRenderbuffers(1, rb), *rb = 0;
        // A zero size matches no real request, so stale sizes can't pass for a usable frame.
        width_ = height_ = samples_ = 0;
    }
    GLuint resolved_ = 0, resolvedColour_ = 0, resolvedDepth_ = 0;
    GLuint multi_ = 0, multiColour_ = 0, multiDepth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

// A window position (pixels from the top left) as a position in the frame drawn.
SDL_Event ToFrame(SDL_Event e, const Rect& shown, int frameWidth, int frameHeight) {
    // An empty rectangle would mean dividing by zero, so the event passes unchanged.
    if (shown.width <= 0 || shown.height <= 0) return e;
    // With a 640 by 360 frame shown at 0, 40 as 1280 by 720, both factors are 0.5 and window point
    // 640, 400 becomes 320, 180. A point in the upper bar, such as y 0, becomes -20: positions
    // outside the picture are not clamped.
    const float sx = frameWidth / shown.width, sy = frameHeight / shown.height;
    auto map = [&](Sint32& x, Sint32& y) {
        x = static_cast<Sint32>(std::lround((static_cast<float>(x) - shown.x) * sx));
        y = static_cast<Sint32>(std::lround((static_cast<float>(y) - shown.y) * sy));
    };
    if (e.type == SDL_MOUSEMOTION) {
        map(e.motion.x, e.motion.y);
        // Movement is a difference of positions, so it is scaled but not shifted by the picture's
        // corner.
        e.motion.xrel = static_cast<Sint32>(std::lround(e.motion.xrel * sx));
        e.motion.yrel = static_cast<Sint32>(std::lround(e.motion.yrel * sy));
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        map(e.button.x, e.button.y);
    }
    return e;
}

// The pointer's picture as the game last set it; the system's arrow for none.
class PointerPicture {
public:
    ~PointerPicture() { Release(); }
    void Update() {
        const std::shared_ptr<Texture2D> wanted = Cursor::texture();
        const Vec2 hotspot = Cursor::hotspot();
        // The update count catches a texture whose pixels were changed in place, which the pointer
        // comparison alone would miss.
        if (wanted == shown_.lock() && hotspot == hotspot_ && (!wanted || wanted->updateCount() == updates_)) return;
        Release();
        // Noted before the cursor is made, so a picture that fails is reported once and not tried
        // again on each frame until something changes.
        shown_ = wanted;
        hotspot_ = hotspot;
        updates_ = wanted ? wanted->updateCount() : 0;
        if (!wanted) {
            SDL_SetCursor(SDL_GetDefaultCursor());
            return;
        }
        const int w = wanted->width(), h = wanted->height();
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        const auto& pixels = wanted->GetPixels32();  // bottom row first; SDL wants the top row first
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // For a picture 32 rows high, output row 0 takes source row 31.
                const Color32& p = pixels[static_cast<size_t>(h - 1 - y) * w + x];
                uint8_t* o = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                o[0] = p.r, o[1] = p.g, o[2] = p.b, o[3] = p.a;
            }
        // The surface borrows the bytes in rgba rather than copying them, so it has to be freed
        // before that vector goes. The cursor keeps its own copy.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            // SDL refuses a hotspot outside the picture, so it is held within 0 to w - 1 and 0 to
            // h - 1.
            cursor_ = SDL_CreateColorCursor(surface, std::clamp(static_cast<int>(hotspot.x), 0, w - 1),
                                            std::clamp(static_cast<int>(hotspot.y), 0, h - 1));
            SDL_FreeSurface(surface);
        }
        if (cursor_) SDL_SetCursor(cursor_);
        else Log::Warningf("The pointer picture \"{}\" could not be made: {}", wanted->name, SDL_GetError());
    }

private:
    void Release() {
        if (!cursor_) return;
        // The arrow takes over before the cursor in use is freed.
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(cursor_);
        cursor_ = nullptr;
    }
    // Weak, so showing a texture as the pointer doesn't keep it alive.
    std::weak_ptr<Texture2D> shown_;
    Vec2 hotspot_{0, 0};
    int updates_ = 0;
    SDL_Cursor* cursor_ = nullptr;
};

}  // namespace

// Only a failed window or renderer returns false, and that happens before the world is stepped.
// Missing sound is just logged, and leaving the loop for whatever reason returns true.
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

    int windowWidth = window->width(), windowHeight = window->height();
    {
        int dw = 0, dh = 0;
        window->displaySize(dw, dh);
        Screen::SetDisplay(dw, dh, window->displayDpi());
        // The game's resolution starts out equal to the window's; the two can part later, when the
        // game sets its own.
        Screen::SetResolution(windowWidth, windowHeight, options.fullscreen);
    }
    bool fullScreen = options.fullscreen;
    int width = Screen::width(), height = Screen::height();  // the frame drawn: the game's resolution
    // Declared after the window and renderer, so the framebuffers are freed before those are
    // destroyed.
    FrameTarget frame;
    gl::PostProcessor post;
    Rect shown{0, 0, static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
    // Captures by reference, so each call sees the current frame's width and height.
    world.System<RenderSystem>().drawer = [&](Camera& camera) { DrawCamera(world, camera, renderer, post, width, height); };
    ScreenRead::SetWindowed(true);

    auto last = std::chrono::steady_clock::now();
    const auto began = last;
    long drawn = 0;
    bool pressed = false;
    PointerPicture pointer;
    for (long frameIndex = 0; options.maxFrames < 0 || frameIndex < options.maxFrames; ++frameIndex) {
        bool open = window->PumpEvents([&](const SDL_Event& raw) {
            // Uses the rectangle and frame size of the frame last shown, which is the picture the
            // player was pointing at.
            const SDL_Event e = ToFrame(raw, shown, width, height);
            // Letters reach a focused field as text events of their own.
            if (e.type == SDL_KEYDOWN &&
                KeyRouting::FieldTakesKeyDown(EventSystem::Of(world), KeyFromSdl(e.key.keysym.sym), false))
                return;
            // Not reached by a key press that a focused field takes, so typing in a field doesn't
            // also steer the game.
            FeedInput(e, height);
            // Mouse presses reach the widgets as touches would.
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                pressed = true;
                // SDL counts y from the top and the widgets from the bottom: in a frame 720 high,
                // y 100 becomes 620.
                UiInput::PointerDown({static_cast<float>(e.button.x), static_cast<float>(height - e.button.y)});
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                pressed = false;
                UiInput::PointerUp({static_cast<float>(e.button.x), static_cast<float>(height - e.button.y)});
            } else if (e.type == SDL_MOUSEMOTION && pressed) {
                // Moves are passed on only while the left button is held, as a finger has no
                // position between touches.
                UiInput::PointerMove({static_cast<float>(e.motion.x), static_cast<float>(height - e.motion.y)});
            } else if (e.type == SDL_TEXTINPUT) {
                UiInput::Type(e.text.text);
            }
        });
        // Checked before the step, so a closed window or a quit request ends the run without
        // another frame.
        if (!open || Application::quitRequested()) break;
        pointer.Update();
        if (Screen::fullScreen() != fullScreen) {
            fullScreen = Screen::fullScreen();
            window->SetFullScreen(fullScreen);
        }
        // The player resized the window (or it went full screen): the game's resolution
        // keeps its share of the window.
        const int nowWidth = window->width(), nowHeight = window->height();
        if (nowWidth != windowWidth || nowHeight != windowHeight) {
            // Divides by the old window size, so this must precede the update of windowWidth and
            // windowHeight. A 640 by 360 game in a 1280 by 720 window that grows to 1920 by 1080
            // becomes 960 by 540. The lower bound of 1 keeps a tiny window from giving an empty
            // frame.
            const int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(Screen::width()) * nowWidth / windowWidth)));
            const int h = std::max(1, static_cast<int>(std::lround(static_cast<double>(Screen::height()) * nowHeight / windowHeight)));
            windowWidth = nowWidth, windowHeight = nowHeight;
            Screen::SetResolution(w, h, fullScreen);
        }
        constexpr int kLargestFrame = 8192;
        // Read again on each frame because the game may have changed its resolution during the
        // last step. From here to the end of the frame these sizes stay fixed.
        width = std::clamp(Screen::width(), 1, kLargestFrame);
        height = std::clamp(Screen::height(), 1, kLargestFrame);

        const GLuint target = frame.Begin(width, height, windowWidth, windowHeight, FrameSamples(world));
        // The target can change from frame to frame, so the renderer is told before any camera is
        // drawn.
        renderer.SetWindowTarget(target);
        glViewport(0, 0, width, height);
        glClearColor(0.05f, 0.05f, 0.07f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->BeginUi(width, height);
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A stall of 2 seconds advances the world by only 0.25, and a very quick frame by at least
        // 0.001, so the step is never zero.
        world.Step(std::clamp(dt, 1.0f / 1000.0f, 0.25f));  // cameras draw at the end of the frame
        if (options.perFrame) options.perFrame();
        // Cameras with textures or image effects bind other framebuffers during the step, and the
        // widgets belong on the frame.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        DrawWidgets(world, height, [&renderer](const std::shared_ptr<Texture>& t) { return renderer.UiTexture(t); });
        window->EndUi();
        // Has to precede the screen reads, which take the resolved frame, and the screenshot,
        // which reads the window.
        frame.End(windowWidth, windowHeight, shown);
        if (ScreenRead::pending() > 0) DeliverScreenReads(frame.finished(), width, height);
        // Gets the measured time and not the clamped one, since the sound device runs in real
        // time.
        if (audio) audio->MixFrame(world, dt);
        // Needs a frame limit, because only then is the last frame known in advance.
        if (!options.screenshot.empty() && options.maxFrames >= 0 && frameIndex == options.maxFrames - 1)
            if (!WriteScreenshot(options.screenshot, windowWidth, windowHeight)) Log::Errorf("Could not write {}", options.screenshot);
        window->Present();
        if (const int fps = Application::targetFrameRate(); fps > 0) {
            // Counted from the frame's start, so its own work is part of the interval: at 50
            // frames per second a frame that took 5 ms sleeps for about 15.
            const auto due = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
            if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
        }
        renderer.ReleaseUnused();
        ++drawn;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (drawn > 0 && seconds > 0)
        Log::Infof("Drew {} frames in {:.2f} s: {:.1f} frames per second", drawn, seconds, static_cast<double>(drawn) / seconds);
    // The callback refers to locals of this function, while the world outlives the call, so it
    // must not stay behind.
    world.System<RenderSystem>().drawer = nullptr;
    ScreenRead::SetWindowed(false);
    return true;
}

}  // namespace tolvan

/*
 * Owns the SDL window, its GL context and the ImGui context, and runs the frame around them. A
 * frame goes PumpEvents, one of the two BeginUi calls, the drawing, EndUi, then Present. Input
 * events are written straight into ImGui's IO, where the next BeginUi picks them up. Both BeginUi
 * calls share one clock reading for the frame time.
 */
#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "platform/window/ImGuiRenderer.h"

namespace tolvan {

struct Window::Impl {
    gl::ImGuiRenderer ui;
    ImGuiContext* imgui = nullptr;
    Uint64 lastCounter = 0;
};

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             options.width, options.height, flags);
    if (!sdlWindow) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        error = SDL_GetError();
        SDL_DestroyWindow(sdlWindow);
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdlWindow, context);
    // The swap interval belongs to the current context, so this has to follow MakeCurrent.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    // The constructor is private, which rules out make_unique. From here on the Window owns the
    // handles, and an early return lets its destructor release them.
    auto window = std::unique_ptr<Window>(new Window());
    window->window_ = sdlWindow;
    window->context_ = context;
    window->impl_ = std::make_unique<Impl>();
    IMGUI_CHECKVERSION();
    window->impl_->imgui = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the player's files
    ImGui::StyleColorsDark();
    if (!window->impl_->ui.Init(error)) return nullptr;
    // Starts the clock here; from a counter of 0 the first frame would seem to last as long as the
    // machine has run.
    window->impl_->lastCounter = SDL_GetPerformanceCounter();
    return window;
}

// Tears down in reverse order of creation: the renderer, ImGui, the GL context, the window, then
// SDL's subsystems.
Window::~Window() {
    if (impl_) {
        impl_.reset();  // GL objects go while the context still exists
    }
    ImGui::DestroyContext();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// A request to close does not end the loop, so the listener still gets the events queued behind
// it.
bool Window::PumpEvents(const std::function<void(const SDL_Event&)>& listener) {
    bool open = true;
    ImGuiIO& io = ImGui::GetIO();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                break;
            case SDL_MOUSEMOTION: io.MousePos = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Every button other than left and right counts as ImGui's third.
                int button = event.button.button == SDL_BUTTON_LEFT ? 0 : event.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                io.MouseDown[button] = event.type == SDL_MOUSEBUTTONDOWN;
                break;
            }
            // Added up, since several wheel events can arrive within one frame; ImGui clears the
            // sum when the frame ends.
            case SDL_MOUSEWHEEL: io.MouseWheel += static_cast<float>(event.wheel.y); break;
            case SDL_TEXTINPUT: io.AddInputCharactersUTF8(event.text.text); break;
            default: break;
        }
        if (listener) listener(event);
    }
    return open;
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::BeginUi() {
    ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    // Layout is in window units and the scale leads to pixels: a window 1280 wide with a drawable
    // of 2560 gives 2. A window without size keeps the previous scale, which avoids dividing by
    // zero.
    if (w > 0 && h > 0) io.DisplayFramebufferScale = ImVec2(static_cast<float>(dw) / w, static_cast<float>(dh) / h);
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - impl_->lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    impl_->lastCounter = now;
    // ImGui requires a time step above zero, so two equal counter readings count as a sixtieth of
    // a second.
    io.DeltaTime = dt > 0 ? static_cast<float>(dt) : 1.0f / 60.0f;
    ImGui::NewFrame();
}

void Window::BeginUi(int width, int height) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // The size given is already in pixels, so nothing is left to scale.
    io.DisplayFramebufferScale = ImVec2(1, 1);
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - impl_->lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    impl_->lastCounter = now;
    io.DeltaTime = dt > 0 ? static_cast<float>(dt) : 1.0f / 60.0f;
    ImGui::NewFrame();
}

void Window::SetFullScreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        SDL_Log("Full-screen switch refused: %s", SDL_GetError());
}

float Window::displayDpi() const {
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    // Written as a negation so that a NaN also falls back to 96.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0)) return 96;
    return ddpi;
}

void Window::displaySize(int& width, int& height) const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        // Without a desktop mode the window's drawable size stands in, so both outputs are always
        // set.
        width = this->width();
        height = this->height();
        return;
    }
    width = mode.w;
    height = mode.h;
}

void Window::EndUi() {
    // Closes the ImGui frame and builds the draw data, which GetDrawData can return only after
    // this.
    ImGui::Render();
    impl_->ui.Render(ImGui::GetDrawData());
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace tolvan

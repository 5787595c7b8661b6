#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context and Dear ImGui.
#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace tolvan {

class Window {
public:
    struct Options {
        std::string title = "Tolvan";
        int width = 1280, height = 720;
        bool vsync = true;
        bool hidden = false;  // for tests under a virtual display
        bool fullscreen = false;
    };

    // Null with error filled when no display or no GL 3.3 context is available.
    static std::unique_ptr<Window> Open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands every pending event to the listener; false once the window was asked to close.
    bool PumpEvents(const std::function<void(const SDL_Event&)>& listener);
    void BeginUi();   // starts an ImGui frame
    void BeginUi(int width, int height);  // one drawn at this size in pixels
    void SetFullScreen(bool on);          // the desktop's size, or back to a window
    float displayDpi() const;             // of the display the window is on; 96 when unknown
    void displaySize(int& width, int& height) const;
    void EndUi();     // draws it
    void Present();

    int width() const;   // drawable size in pixels
    int height() const;
    SDL_Window* handle() const { return window_; }

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace tolvan

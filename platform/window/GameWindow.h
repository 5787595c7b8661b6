#pragma once
// Plays a world in a window: events to the input model and the UI, the world stepped
// in real time, every camera drawn by depth, the widgets drawn over them, the sound mixed.
#include <functional>
#include <string>

namespace tolvan {

class World;

struct WindowRunOptions {
    int width = 1280, height = 720;
    bool hidden = false;
    bool fullscreen = false;
    long maxFrames = -1;              // -1: until the window closes
    std::string screenshot;           // a PNG of the last frame, for checks under a virtual display
    std::function<void()> perFrame;   // called after each step (the headless race's bookkeeping)
};

// False with error filled when no window can be opened (no display, no GL 3.3).
bool RunWindowed(World& world, const WindowRunOptions& options, std::string& error);

}  // namespace tolvan

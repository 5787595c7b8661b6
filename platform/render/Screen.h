#pragma once
// The game's window or display: its size in pixels, density and full-screen mode.
// Headless the size is whatever was last set; the window backend applies each request
// and reports the display through SetDisplay.
#include <vector>

namespace tolvan {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
    friend bool operator==(const Resolution&, const Resolution&) = default;
};

enum class FullScreenMode { ExclusiveFullScreen, FullScreenWindow, MaximizedWindow, Windowed };

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

namespace Screen {
int width();
int height();
float dpi();
bool fullScreen();
void SetFullScreen(bool fullScreen);
// A size below 1 is logged and ignored.
void SetResolution(int width, int height, bool fullScreen);
Resolution currentResolution();  // the display's own mode
std::vector<Resolution> resolutions();
int sleepTimeout();
void SetSleepTimeout(int timeout);
int resolutionChanges();  // how many SetResolution calls took effect, for the backend and tests

// The backend's (and tests') report of the display: native size and density.
void SetDisplay(int width, int height, float dpi);
void Reset();  // a 1280 x 720 window at 96 dpi on a 1920 x 1080 display
}  // namespace Screen

}  // namespace tolvan

/*
 * Holds the screen's size, density, full-screen flag, display mode and sleep setting in one
 * process-wide state that the functions here read and write. SetResolution changes the window's
 * size and counts the change; SetDisplay records the display and resizes the window to it without
 * counting.
 */
#include "platform/render/Screen.h"

#include "platform/core/Log.h"

namespace tolvan::Screen {

namespace {
struct State {
    int width = 1280, height = 720;
    float dpi = 96;
    bool fullScreen = false;
    Resolution display{1920, 1080, 60};
    int sleepTimeout = SleepTimeout::SystemSetting;
    int changes = 0;
};
// Built at the first call, so code that runs during static initialisation already finds the
// defaults.
State& S() {
    static State state;
    return state;
}
}  // namespace

int width() { return S().width; }
int height() { return S().height; }
float dpi() { return S().dpi; }
bool fullScreen() { return S().fullScreen; }
void SetFullScreen(bool fullScreen) { S().fullScreen = fullScreen; }

void SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) {
        Log::Errorf("Screen resolution {}x{} is not a size; ignored", width, height);
        return;
    }
    State& s = S();
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
    // Counts a repeat of the same size too, but not a refused size or a SetFullScreen.
    ++s.changes;
}

Resolution currentResolution() { return S().display; }

std::vector<Resolution> resolutions() {
    const Resolution d = S().display;
    std::vector<Resolution> out;
    // The display's own mode is skipped here and added last, so it appears once: a 1366 x 768
    // display lists 640 x 480, 800 x 600, 1280 x 720, then itself.
    for (Resolution r : {Resolution{640, 480, d.refreshRate}, Resolution{800, 600, d.refreshRate},
                         Resolution{1280, 720, d.refreshRate}, Resolution{1920, 1080, d.refreshRate}})
        if (r.width <= d.width && r.height <= d.height && !(r == d)) out.push_back(r);
    out.push_back(d);
    return out;
}

int sleepTimeout() { return S().sleepTimeout; }
void SetSleepTimeout(int timeout) { S().sleepTimeout = timeout; }
int resolutionChanges() { return S().changes; }

void SetDisplay(int width, int height, float dpi) {
    State& s = S();
    if (width >= 1 && height >= 1) {
        s.display = {width, height, s.display.refreshRate};
        s.width = width;
        s.height = height;
    }
    // Size and density are taken separately: 0 x 0 at 120 dpi changes only the density.
    if (dpi > 0) s.dpi = dpi;
}

void Reset() { S() = State{}; }

}  // namespace tolvan::Screen

/*
 * Keeps the quit request and the target frame rate in process-wide variables.
 */
#include "platform/engine/Application.h"

#include "platform/core/Log.h"

namespace tolvan::Application {

namespace {
bool quitting = false;
int frameRate = -1;
}

void Quit() {
    if (!quitting) Log::Info("Quitting");
    quitting = true;
}
bool quitRequested() { return quitting; }
void ClearQuit() { quitting = false; }

int targetFrameRate() { return frameRate; }
// Zero and negative rates are all stored as -1, the default.
void SetTargetFrameRate(int framesPerSecond) { frameRate = framesPerSecond > 0 ? framesPerSecond : -1; }

}  // namespace tolvan::Application

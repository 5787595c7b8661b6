#include "platform/engine/Application.h"

#include "platform/core/Log.h"

namespace tolvan::Application {

namespace {
bool quitting = false;
}

void Quit() {
    if (!quitting) Log::Info("Quitting");
    quitting = true;
}
bool quitRequested() { return quitting; }
void ClearQuit() { quitting = false; }

}  // namespace tolvan::Application

/*
 * Starts a bridge capture with the saved flag cleared; the callback sets it later.
 */
#include "world/TakeScreenShot.h"

#include "world/ScreenShotBridge.h"

using namespace tolvan;

void TakeScreenShot::makeScreen() {
    isScreenShotSave = false;
    // The callback may outlive this component, so it tests the reference.
    Ref<TakeScreenShot> self(this);
    StartCoroutine(ScreenShotBridge::SaveScreenShot(fileName, albumName, isScreenShotWithDateTime, [self](bool status) {
        if (self) self->ScreenShotStatus(status);
    }));
}

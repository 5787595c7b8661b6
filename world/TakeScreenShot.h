#pragma once
// Starts a capture through the bridge with its own file name, album and dating, and keeps
// the bridge's answer in `isScreenShotSave`.
#include <string>

#include "platform/engine/Component.h"

class TakeScreenShot : public tolvan::Component {
public:
    std::string fileName;
    std::string albumName;
    bool isScreenShotWithDateTime = false;
    bool isScreenShotSave = false;  // true once the last capture reached the album

    void makeScreen();
    void ScreenShotStatus(bool status) { isScreenShotSave = status; }

    static void BindMethods(tolvan::MethodTable<TakeScreenShot>& t) {
        t.Bind("makeScreen", &TakeScreenShot::makeScreen);
        t.Bind("ScreenShotStatus", &TakeScreenShot::ScreenShotStatus);
    }
};

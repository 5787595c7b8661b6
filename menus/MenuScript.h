#pragma once
// A developer title screen: one immediate-mode START button that opens the main scene;
// Escape quits.
#include "common/Platform.h"
#include "platform/ui/DevGui.h"

namespace Vrak {

class MenuScript : public Component, public DevGuiClient {
public:
    DevGuiStyle stile;

    static constexpr const char* kMainScene = "MainScena";

    void Update() override;
    void OnGUI(DevGui& gui) override;
    // The START area for a screen of that size, in GUI pixels from the top left.
    static Rect StartArea(Vec2 screen);
};

}  // namespace Vrak

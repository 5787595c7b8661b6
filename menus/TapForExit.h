#pragma once
// A tap that quits the game.
#include "common/Platform.h"
#include "platform/engine/Application.h"

namespace Vrak {

class TapForExit : public Component {
public:
    void TAP() { Application::Quit(); }
};

}  // namespace Vrak

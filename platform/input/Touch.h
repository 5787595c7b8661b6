#pragma once
// One finger on the screen as the game sees it in a frame. Positions are in pixels from
// the bottom-left corner of the screen.
#include "platform/core/math.h"

namespace tolvan {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};  // movement since the last frame
    float deltaTime = 0;       // seconds since the last frame
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace tolvan

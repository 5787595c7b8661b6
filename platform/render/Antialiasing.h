#pragma once
// A camera's anti-aliasing image effect: while it is enabled on an active camera's object,
// the window draws the frame with at least kSamples samples per pixel.
#include "platform/engine/Component.h"

namespace tolvan {

class Antialiasing : public Component {
public:
    static constexpr int kSamples = 4;
};

}  // namespace tolvan

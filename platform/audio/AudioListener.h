#pragma once
// The ears of the scene: sources are heard from the active listener's object.
#include "platform/engine/Component.h"

namespace tolvan {

class AudioListener : public Component {
public:
    static float volume;  // 0..1, scales everything that is heard
    static bool pause;    // holds every source that does not ignore the listener's pause
};

}  // namespace tolvan

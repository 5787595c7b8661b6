#pragma once
// An echo on what is heard: on the listener's object it colours every source, on a
// source's object only that source. The mixer of the window build carries it out.
#include "platform/engine/Component.h"

namespace tolvan {

class AudioReverbFilter : public Component {
public:
    float decayTime = 1.5f;   // seconds for the echo to fade by 60 dB
    float reverbDelay = 0.04f;  // seconds before the first echo
    float wetMix = 0.45f;     // share of the echo in what is heard, 0..1
};

}  // namespace tolvan

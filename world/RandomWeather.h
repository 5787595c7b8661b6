#pragma once
// The scene's weather, chosen once when the scene starts.
#include "platform/engine/Component.h"

class RandomWeather : public tolvan::Component {
public:
    int State = 0;  // 0 day, 1 dusk or dawn, 2 night, 3 rain
};

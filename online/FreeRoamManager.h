#pragma once
// The free-roam city's session manager. Its presence among the loaded scenes' components
// marks a free-roam scene.
#include "platform/engine/Component.h"

class FreeRoamManager : public tolvan::Component {
public:
    bool IsMultiplayer = false;
};

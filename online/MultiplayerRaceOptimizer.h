#pragma once
// Lets one object serve offline and online play: at its first frame, online it switches on
// the listed components and the network view and goes; offline it removes the view and
// then the whole object it sits on (the listed components go with it).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkView.h"

class MultiplayerRaceOptimizer : public tolvan::Component {
public:
    bool Multiplayer = false;  // set at the first frame
    std::vector<tolvan::Ref<tolvan::Component>> MultiplyaerScripts;
    tolvan::Ref<tolvan::NetworkView> view;  // may be empty

    void Start() override;
};

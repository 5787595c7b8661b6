#pragma once
// Lets one object (a car, a panel) serve offline and online play: at its first frame it
// keeps the components of the mode it runs in, destroys those of the other, handles the
// network view, and goes.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkView.h"

class MultiplyaerOptimizer : public tolvan::Component {
public:
    bool Multiplayer = false;  // set at the first frame
    std::vector<tolvan::Ref<tolvan::Component>> SinglePlayerScripts;
    std::vector<tolvan::Ref<tolvan::Component>> MultiplyaerScripts;
    tolvan::Ref<tolvan::NetworkView> view;  // may be empty

    void Start() override;
};

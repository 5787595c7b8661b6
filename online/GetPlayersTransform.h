#pragma once
// The developer's gather key: pressing it (O) brings every player car of this client to
// one point. Another player's copy follows its owner's motion, so it is left to its owner.
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/input/KeyCode.h"

class GetPlayersTransform : public tolvan::Component {
public:
    std::vector<tolvan::Ref<tolvan::SceneObject>> Players;  // the objects tagged "Player", every frame
    tolvan::Vec3 Position1{0};
    tolvan::KeyCode code = tolvan::KeyCode::O;

    void Update() override;
};

#pragma once
// A flat picture beside a track that faces the way the player's race camera looks (in a
// race), or the scene's first vehicle camera elsewhere.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class BilboardRendVCcams : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> cam;

    void Start() override;
    void Update() override;
};

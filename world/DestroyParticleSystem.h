#pragma once
// A one-off effect (a spark, a burst) that removes its object once its particle system has
// finished: its start lifetime plus its duration after the first frame.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class DestroyParticleSystem : public tolvan::Component {
public:
    void Start() override;

private:
    tolvan::Routine DestroyWhenDone(float seconds);
};

#pragma once
// A short-lived glowing cone at an exhaust, lit in the colour of the last flame and fading
// within a fraction of a second: what a player sees of a nitrous or backfire burst.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Color.h"
#include "platform/render/MeshRenderer.h"

class ExhaustGlow : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Cone;  // hidden while no flame burns
    float holdSeconds = 0.12f;

    void Start() override;
    void Update() override;
    void Flash(tolvan::Color colour);

    float remaining() const { return remaining_; }
    tolvan::Color colour() const { return colour_; }

private:
    float remaining_ = 0;
    tolvan::Color colour_ = tolvan::Color::white();
};

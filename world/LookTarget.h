/*
 * Blends part of the way toward the target's direction each step, so the turn slows as it closes
 * in.
 */
#pragma once
// Turns the object smoothly, every physics step, to look at its target.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

class LookTarget : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Target;
    float SmoothTime = 3;

    void FixedUpdate() override {
        if (!Target) return;
        const tolvan::Vec3 to = Target->transform().position() - transform().position();
        // Closer than 0.0001 units there is no usable direction.
        if (tolvan::SqrMagnitude(to) < 1e-8f) return;
        // With a delta of 0.02 s, SmoothTime 3 covers 0.06 of the remaining turn; larger values
        // turn faster.
        transform().SetRotation(
            tolvan::Slerp(transform().rotation(), tolvan::LookRotation(to), SmoothTime * tolvan::Time::deltaTime()));
    }
};

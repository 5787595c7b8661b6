#pragma once
// A loose follow camera: every frame it slides towards the player's car and turns towards
// the world's forward, both by `FollowIntensity` x frame time.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

class CameraController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Target;  // looked up by the tag "Player" every frame
    float FollowIntensity = 3;

    void Update() override {
        tolvan::SceneObject* player = tolvan::FindWithTag("Player");
        Target = player;
        if (!player) return;
        const float t = FollowIntensity * tolvan::Time::deltaTime();
        transform().SetPosition(tolvan::Lerp(transform().position(), player->transform().position(), t));
        transform().SetRotation(tolvan::Slerp(transform().rotation(), tolvan::Identity(), t));
    }
};

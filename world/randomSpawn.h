#pragma once
// Puts an object, once, at one of four spawn points drawn at random when the scene starts.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

class randomSpawn : public tolvan::Component {
public:
    int A = 0;  // the spawn point drawn, 1 to 4
    tolvan::Ref<tolvan::SceneObject> SPAWN;
    tolvan::Ref<tolvan::SceneObject> SpawnPOS1, SpawnPOS2, SpawnPOS3, SpawnPOS4;

    void Start() override {
        A = tolvan::Rand::Range(1, 5);
        const tolvan::Ref<tolvan::SceneObject> points[] = {SpawnPOS1, SpawnPOS2, SpawnPOS3, SpawnPOS4};
        const tolvan::Ref<tolvan::SceneObject>& point = points[A - 1];
        if (!SPAWN || !point) {
            tolvan::Log::Warningf("randomSpawn on {} has no object or no spawn point {}", name(), A);
            return;
        }
        // Moved rather than destroyed and copied: what the scene holds of it stays valid.
        SPAWN->transform().SetPositionAndRotation(point->transform().position(), point->transform().rotation());
    }
};

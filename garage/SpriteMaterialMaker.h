#pragma once
// A picture that animates frame by frame: the material's main texture steps through
// `frames`, one every `UpdateSpeed` seconds, and starts over after the last.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

class SpriteMaterialMaker : public tolvan::Component {
public:
    std::vector<std::shared_ptr<tolvan::Texture>> frames;
    float UpdateSpeed = 0.1f;
    std::shared_ptr<tolvan::Material> SpriteMaterial;
    int index = 0;

    void Start() override { StartCoroutine(SpriteAnimation()); }
    tolvan::Routine SpriteAnimation();
};

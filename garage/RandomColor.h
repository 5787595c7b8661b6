#pragma once
// A random paint on a piece of a car whose drawn picture is its livery (the main texture).
#include <memory>
#include <vector>

#include "garage/PaintedBody.h"

class RandomColor : public Vrak::Looks::PaintedBody<RandomColor> {
public:
    std::vector<std::shared_ptr<tolvan::Texture>> LiveryTexture;

protected:
    size_t PictureCount() const override { return LiveryTexture.size(); }
    void ApplyPictures(tolvan::Material& material) override {
        if (Vrak::Looks::Holds(LiveryTexture, LiveryIndex))
            material.SetTexture("_MainTex", LiveryTexture[static_cast<size_t>(LiveryIndex)]);
    }
};

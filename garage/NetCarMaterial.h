#pragma once
// As RandomColor, for models whose look varies by emission map: the main texture stays
// the model's own and the drawn index picks the emission map.
#include <memory>
#include <vector>

#include "garage/PaintedBody.h"

class NetCarMaterial : public Vrak::Looks::PaintedBody<NetCarMaterial> {
public:
    std::shared_ptr<tolvan::Texture> texture;
    std::vector<std::shared_ptr<tolvan::Texture>> EmitTexture;

protected:
    size_t PictureCount() const override { return EmitTexture.size(); }
    void ApplyPictures(tolvan::Material& material) override {
        if (texture) material.SetTexture("_MainTex", texture);
        if (Vrak::Looks::Holds(EmitTexture, LiveryIndex))
            material.SetTexture("_EmissionMap", EmitTexture[static_cast<size_t>(LiveryIndex)]);
    }
};

#pragma once
// The mild contrast of the graphics options: a straight contrast curve about mid grey.
// Every instance follows the last contrast set on any of them.
#include <memory>

#include "platform/core/math.h"
#include "platform/render/Material.h"
#include "platform/render/PostEffects.h"

class ContrastImageEffect : public tolvan::ImageEffect {
public:
    static constexpr const char* kShaderName = "Vessmark/ContrastShader";
    static constexpr float kTimeWrap = 100;

    std::shared_ptr<tolvan::Shader> Shader;
    std::shared_ptr<tolvan::Material> Material;  // made on first use, never saved
    float Elapse = 1;
    float Contrast = 1.1f;
    static float ChangeContrast;
    tolvan::Vec4 ScreenResolution{0, 0, 0, 0};

    void Start() override;
    void Update() override { Contrast = ChangeContrast; }
    void OnRenderImage(tolvan::PostPass& pass, const tolvan::FrameImage& source, const tolvan::FrameImage& destination) override;
};

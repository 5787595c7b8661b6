#pragma once
// The radial speed blur of the player camera: it grows with the player car's speed,
// doubles while nitrous burns, and its clear circle in the middle shrinks under nitrous.
#include <memory>

#include "platform/core/math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/PostEffects.h"
#include "platform/vehicle/VehicleController.h"

class FocusImageEffects : public tolvan::ImageEffect {
public:
    static constexpr const char* kShaderName = "Vessmark/FocusShader";
    // A burn as the blur counts it: the car burning nitrous with more than this reserve left
    // and at least this much gas.
    static constexpr float kBurnReserve = 5;
    static constexpr float kBurnGas = 0.5f;
    static constexpr float kSizePerKmh = 0.04f;
    static constexpr float kMinSize = 0.15f, kMaxSize = 10;
    static constexpr float kSizeStep = 0.2f;  // the shader takes the size in these steps
    static constexpr float kTimeWrap = 100;

    std::shared_ptr<tolvan::Shader> Shader;
    std::shared_ptr<tolvan::Material> Material;  // made on first use, never saved
    float TimeX = 1;
    float CenterX = 0.5f, CenterY = 0.5f;  // 0..1 of the screen
    float _Size = 5;
    float _Eyes = 2;
    static float ChangeCenterX, ChangeCenterY, ChangeSize, ChangeEyes;
    tolvan::Ref<tolvan::VehicleController> controller;
    float speed = 0;  // km/h
    int UsingNOS = 1;
    float DefSize = 0.15f;
    float DefEye = 25;
    int Divider = 8;
    tolvan::Vec4 ScreenResolution{0, 0, 0, 0};

    void FindPlayer(tolvan::VehicleController& car) { controller = car; }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnRenderImage(tolvan::PostPass& pass, const tolvan::FrameImage& source, const tolvan::FrameImage& destination) override;

    bool NitrousBurning() const;
    // The size as the shader receives it: the nearest step, halves to the even step, in float.
    static float SnapSize(float size);
};

#pragma once
// Turns the stored graphics options into the camera's image effects, its far clip, its
// per-layer cull distances and the fog. A gameplay camera does it once as it starts and
// removes what is off; the menu camera only switches effects so the options screen can
// preview them. A pause lowers the bloom's threshold so the paused picture glows.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Antialiasing.h"
#include "platform/render/Camera.h"
#include "platform/render/PostEffects.h"
#include "world/ContrastImageEffect.h"
#include "world/FocusImageEffects.h"
#include "world/GyroCamera.h"
#include "world/WeatherBloom.h"

class CameraLoadOptions : public tolvan::Component {
public:
    bool IsMenu = false;
    tolvan::Ref<WeatherBloom> Bloom;
    tolvan::Ref<tolvan::ContrastCurveEffect> Contrast;  // the strong contrast
    tolvan::Ref<ContrastImageEffect> ContrastLOW;       // the mild contrast
    tolvan::Ref<tolvan::AmbientOcclusionEffect> SSAO;
    tolvan::Ref<FocusImageEffects> MotionBlur;
    tolvan::Ref<tolvan::SunShaftsEffect> SunShafts;
    tolvan::Ref<tolvan::Antialiasing> Antialiasing;
    tolvan::Ref<tolvan::FogEffect> Fog;
    tolvan::Ref<GyroCamera> gyroCam;
    int PauseEffectsMultiplier = 3;
    tolvan::Ref<tolvan::Camera> cam;

    static constexpr float kFogStart = -100;
    static constexpr float kFogTint = 0.8f;

    void Start() override;

    void ImageEffects();
    void MenuImageEffects();
    void PauseMenuEffects(bool _Paused);
    void optimization();
};

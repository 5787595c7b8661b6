#pragma once
// The camera's bloom as the game sets it: at its start it takes its intensity and threshold
// from the scene's weather, and its blur from the quality level.
#include "platform/engine/Ref.h"
#include "platform/render/PostEffects.h"

class RandomWeather;

class WeatherBloom : public tolvan::BloomEffect {
public:
    tolvan::Ref<RandomWeather> weather;
    float DayIntensity = 2.5f, DayTreshHold = 0.8f;
    float SunSetIntensity = 5.0f, SunSetTreshHold = 0.8f;
    float NightIntensity = 5.0f, NightTreshHold = 0.5f;
    float RainIntensity = 5.0f, RainTreshHold = 0.8f;

    void Start() override;
};

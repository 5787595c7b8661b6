#pragma once
// An object that exists only at night, and in rain when reflections are on (lit signs).
#include "platform/engine/Component.h"

class RandomWeather;

class EnebleAtNight : public tolvan::Component {
public:
    tolvan::Ref<RandomWeather> weather;

    void Start() override;
};

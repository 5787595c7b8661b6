#pragma once
// A roofed place (tunnel, underpass): the player's car inside it hears the rain from
// under cover, sees none fall, and hears the place's echo.
#include "platform/engine/Component.h"

namespace tolvan {
class AudioReverbFilter;
class Collider;
}  // namespace tolvan
class Weather;
class RandomWeather;

class RainBlockCollision : public tolvan::Component {
public:
    tolvan::Ref<Weather> rain;
    tolvan::Ref<RandomWeather> weather;
    bool IsMultiplayer = false;
    tolvan::Ref<tolvan::AudioReverbFilter> Reverb;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(tolvan::Collider& other) override;
    void OnTriggerExit(tolvan::Collider& other) override;

    // Only the local player's car counts: a car, and online the one this client drives.
    bool IsLocalCar(tolvan::Collider& other) const;

private:
    tolvan::Routine Decide();
    int inside_ = 0;  // colliders of the local car inside: a car has several
};

#pragma once
// The rain curtain: particles and their sound that follow the camera while it rains.
#include <memory>

#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace tolvan {
class ParticleSystem;
class AudioSource;
class AudioClip;
class Transform;
}  // namespace tolvan
class RandomWeather;

class Weather : public tolvan::Component {
public:
    tolvan::Ref<RandomWeather> weather;
    tolvan::Ref<tolvan::ParticleSystem> particles;
    tolvan::Ref<tolvan::AudioSource> source;
    tolvan::Ref<tolvan::SceneObject> target;  // the main camera, refreshed every frame
    tolvan::Vec3 offset{0, 0, 0};
    bool enable = false;
    std::shared_ptr<tolvan::AudioClip> RainOut;  // heard in the open
    std::shared_ptr<tolvan::AudioClip> RainIn;   // heard from under cover

    void Start() override;
    void Update() override;

    void PlayRain();
    void StopRain();

private:
    tolvan::Routine Begin();
};

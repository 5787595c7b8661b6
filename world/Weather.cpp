/*
 * Decides once, a second after the start, whether the rain object lives: `Begin` either sets
 * `enable` and starts the effects or destroys the object. Until `enable` is set, `Update` does not
 * move it.
 */
#include "world/Weather.h"

#include "common/OptionKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "world/RandomWeather.h"

using namespace tolvan;

void Weather::Start() {
    if (!weather) weather = FindObjectOfType<RandomWeather>();
    if (!particles) particles = gameObject().GetComponent<ParticleSystem>();
    if (!source) source = gameObject().GetComponent<AudioSource>();
    StartCoroutine(Begin());
}

Routine Weather::Begin() {
    co_await Wait(1);
    const int level = Vrak::Keys::Get(Vrak::Keys::kParticles);
    if (weather && weather->State == 3 && level > 0) {
        enable = true;
        if (particles) {
            // Level 1 keeps the set emission rate and higher levels double it, so 100 becomes 200.
            if (level > 1) particles->emissionRate *= 2;
            particles->Play();
        }
        if (source) source->Play();
    } else {
        Destroy(gameObject());
    }
}

void Weather::Update() {
    if (!enable) return;
    // With no main camera this frame, the last target is kept.
    if (Camera* camera = Camera::main()) target = &camera->gameObject();
    if (target) transform().SetPosition(target->transform().position() + offset);
}

void Weather::PlayRain() {
    if (particles) particles->Play();
    if (source) {
        source->clip = RainOut;
        source->Play();
    }
}

void Weather::StopRain() {
    // Only the particles stop: the sound carries on with the `RainIn` clip, assigned before `Play`
    // so that the new clip is the one started.
    if (particles) particles->Stop();
    if (source) {
        source->clip = RainIn;
        source->Play();
    }
}

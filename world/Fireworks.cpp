/*
 * Starts one looping sound, then fires bursts from an endless routine, both drawing on the same
 * private random stream.
 */
#include "world/Fireworks.h"

#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/ParticleSystem.h"

using namespace tolvan;

void Fireworks::Start() {
    // Seeding from the object's name lets differently named fireworks run out of step; the | 1
    // keeps the seed from being zero.
    random_.Seed(std::hash<std::string>{}(gameObject().name()) | 1);
    if (source && !Sounds.empty()) {
        source->clip = Sounds[static_cast<size_t>(random_.Range(0, static_cast<int>(Sounds.size())))];
        source->loop = true;
        source->Play();
    }
    StartCoroutine(Show());
}

Routine Fireworks::Show() {
    for (;;) {
        co_await Wait(random_.Range(kMinWait, kMaxWait));
        if (ParticleSystem* ps = system.get()) {
            if (!color.empty()) ps->startColor = color[static_cast<size_t>(random_.Range(0, static_cast<int>(color.size())))];
            ps->Play();
        }
    }
}

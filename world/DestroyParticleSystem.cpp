/*
 * Waits in a coroutine for the particle system's time to pass, then destroys the whole object;
 * without a system the wait is zero.
 */
#include "world/DestroyParticleSystem.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/ParticleSystem.h"

using namespace tolvan;

void DestroyParticleSystem::Start() {
    const ParticleSystem* ps = GetComponent<ParticleSystem>();
    StartCoroutine(DestroyWhenDone(ps ? ps->startLifetime + ps->duration : 0));
}

Routine DestroyParticleSystem::DestroyWhenDone(float seconds) {
    co_await Wait(seconds);
    Destroy(gameObject());
}

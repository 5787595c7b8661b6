/*
 * Simulates one particle system on the CPU. Update starts a pending automatic play and passes
 * scaled frame time to Advance, which ages and moves the existing particles before it emits new
 * ones, so a new particle first moves on the next step. Play, Stop and Pause only change flags,
 * and the clock, particles and emission remainders live together in sim_. Particle positions are
 * in world or object space depending on simulationSpace, and code that reads them must check
 * which.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace tolvan {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.2831853071795864f;
}  // namespace

// Only marks the start as pending; playOnAwake is read at the next Update, so it can still be set
// after enabling. An explicit Play, Stop or Pause before then cancels the mark.
void ParticleSystem::OnEnable() { sim_.autoPlayPending = true; }

void ParticleSystem::Play() {
    sim_.autoPlayPending = false;
    // Resuming keeps the clock and remainders; only a fresh start below resets them.
    if (sim_.paused) {
        sim_.paused = false;
        return;
    }
    if (sim_.playing) return;
    sim_.playing = true;
    sim_.emitting = true;
    // A negative clock counts off the delay, and emission begins when it passes 0.
    sim_.time = -startDelay;
    sim_.owed = 0;
    sim_.owedByDistance = 0;
    // Forgets the old place, so movement while stopped does not release a burst of distance
    // particles.
    sim_.lastPosition.reset();
}

// Unless told to clear, leaves live particles in place; Advance goes on ageing them until they
// die.
void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    sim_.autoPlayPending = false;
    sim_.playing = false;
    sim_.emitting = false;
    sim_.paused = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) sim_.particles.clear();
}

void ParticleSystem::Pause() {
    sim_.autoPlayPending = false;
    if (sim_.playing || !sim_.particles.empty()) sim_.paused = true;
}

void ParticleSystem::Clear() { sim_.particles.clear(); }

// Works whether or not the system is playing. Stops quietly at maxParticles, so fewer than count
// may appear.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(sim_.particles.size()) < maxParticles; ++i) Spawn();
}

Random& ParticleSystem::Generator() {
    // Seed 0 draws from the world's shared generator; any other seed gets a private one, made on
    // first use, that other users do not disturb.
    if (randomSeed == 0) return gameObject().world().random();
    if (!sim_.random) sim_.random.emplace(randomSeed);
    return *sim_.random;
}

void ParticleSystem::Spawn() {
    Random& random = Generator();
    // Uniform over the cone's cap and the disc's area.
    float azimuth = random.Value() * kTwoPi;
    // Even steps in the cosine give even cover of the cap. At 60 degrees it runs from 1 down to
    // 0.5; at 0 degrees the direction is straight along z.
    float cosTheta = 1 - random.Value() * (1 - std::cos(Clamp(shapeAngle, 0, 180) * kDeg2Rad));
    float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    Vec3 direction(sinTheta * std::cos(azimuth), sinTheta * std::sin(azimuth), cosTheta);
    // The square root keeps the centre from crowding: a draw of 0.25 gives half the radius, which
    // encloses a quarter of the area.
    float r = std::sqrt(random.Value()) * std::max(0.0f, shapeRadius);
    float spot = random.Value() * kTwoPi;
    Vec3 start(r * std::cos(spot), r * std::sin(spot), 0);

    Particle p;
    p.color = startColor;
    p.size = startSize;
    p.remainingLifetime = p.startLifetime = startLifetime;
    if (simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform().TransformPoint(start);
        p.velocity = transform().TransformDirection(direction) * startSpeed;
    } else {
        p.position = start;
        p.velocity = direction * startSpeed;
    }
    sim_.particles.push_back(p);
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSystemSimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::Update() {
    if (sim_.autoPlayPending) {
        sim_.autoPlayPending = false;
        if (playOnAwake) Play();
    }
    if (sim_.paused) return;
    Advance(Time::deltaTime() * std::max(0.0f, simulationSpeed));
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0) return;
    std::erase_if(sim_.particles, [dt](Particle& p) {
        p.remainingLifetime -= dt;
        return p.remainingLifetime <= 0;
    });
    Vec3 gravity(0, -kGravity * gravityModifier, 0);
    // Particles in object space need gravity in the object's axes, or it would tilt with the
    // object.
    if (simulationSpace == ParticleSystemSimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
    for (Particle& p : sim_.particles) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }

    if (sim_.playing && sim_.emitting) {
        const float start = sim_.time;
        sim_.time += dt;
        // Only the part of the frame inside the cycle (after the delay, before a one-shot's end) emits.
        float emitSeconds = dt;
        // With the clock at -0.1 and a step of 0.25, 0.1 s of delay is removed and 0.15 s emits.
        if (start < 0) emitSeconds -= std::min(dt, -start);
        // For a 5 s one-shot going from 4.9 to 5.15, the 0.15 s past the end is removed, leaving
        // 0.1 s.
        if (!loop && sim_.time > duration) emitSeconds -= std::min(emitSeconds, sim_.time - std::max(start, duration));
        if (emissionEnabled && emitSeconds > 0) {
            sim_.owed += emissionRate * emitSeconds;
            int count = static_cast<int>(sim_.owed);
            // Carries the fraction over, so low rates still emit at any frame rate: 10 per second
            // over 0.25 s owes 2.5, emits 2 and keeps 0.5. Particles refused at the cap are not
            // owed later.
            sim_.owed -= static_cast<float>(count);
            Emit(count);
        }
        // By distance: what the origin moved since the last frame, counted only while emitting.
        const Vec3 here = transform().position();
        if (emissionEnabled && emitSeconds > 0 && sim_.lastPosition && emissionRateOverDistance > 0) {
            sim_.owedByDistance += emissionRateOverDistance * Magnitude(here - *sim_.lastPosition);
            int count = static_cast<int>(sim_.owedByDistance);
            sim_.owedByDistance -= static_cast<float>(count);
            const size_t first = sim_.particles.size();
            Emit(count);
            // Spread along the way travelled, so a fast car leaves a trail rather than puffs.
            if (simulationSpace == ParticleSystemSimulationSpace::World) {
                // Counts what was really added, as Emit may stop early at the cap.
                const size_t born = sim_.particles.size() - first;
                // The last one born stays at the current place and earlier ones lie further back:
                // with four, they move back 3/4, 1/2, 1/4 and 0 of the way.
                for (size_t k = 0; k < born; ++k)
                    sim_.particles[first + k].position += (*sim_.lastPosition - here) *
                        (1.0f - static_cast<float>(k + 1) / static_cast<float>(born));
            }
        }
        // Recorded during the delay too, so that travel is not counted once emission starts.
        sim_.lastPosition = here;
        if (sim_.time >= duration) {
            if (!loop) sim_.emitting = false;
            else if (duration > 0) sim_.time = std::fmod(sim_.time, duration);
        }
    }
    // A one-shot counts as playing until its last particle has died.
    if (sim_.playing && !sim_.emitting && sim_.particles.empty()) sim_.playing = false;
}

}  // namespace tolvan

#pragma once
// Small things that are born, fly and fade (smoke, sparks, rain). The simulation runs on
// the CPU in Update; the window backend draws each particle as a camera-facing square
// with the material's picture and colour: blended far to near, or added to what lies
// behind with the shader "Tolvan/ParticleAdditive" (flames, sparks, halos). Every field
// is read as particles are born, so a change mid-run applies to the next ones.
// Randomness comes from the world's seeded generator, so a run repeats exactly.
//
// A flame on a car, say: a child object facing the way the flame blows, a ParticleSystem
// with playOnAwake off, simulationSpace World (the flame stays behind as the car moves), a
// material of shader "Tolvan/ParticleAdditive" with a picture in "_MainTex", a short
// startLifetime; then Emit(n) for a burst, or emissionRate with Play() and Stop() for a jet.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/engine/Component.h"
#include "platform/render/Color.h"

namespace tolvan {

class Material;

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
    Vec3 position{0, 0, 0};  // in the system's simulation space
    Vec3 velocity{0, 0, 0};
    Color color = Color::white();
    float size = 1;
    float remainingLifetime = 1;
    float startLifetime = 1;
};

class ParticleSystem : public Component {
public:
    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    float gravityModifier = 0;  // times the world's gravity
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    bool emissionEnabled = true;
    float emissionRate = 10;  // particles per second while playing
    float emissionRateOverDistance = 0;  // particles per unit the system's origin travels while playing
    // Particles leave a disc of shapeRadius facing the object's forward axis, in a cone of
    // shapeAngle degrees around it.
    float shapeAngle = 25;
    float shapeRadius = 1;
    std::shared_ptr<Material> material;  // what the particles are drawn with
    // Non-zero: the system draws from a generator of its own with this seed, so effects that
    // come and go with play (tyre smoke) leave the world's stream, and a race's draws, alone.
    uint64_t randomSeed = 0;

    void Play();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause();
    void Clear();
    // Emits now, playing or not, up to maxParticles.
    void Emit(int count);

    bool isPlaying() const { return sim_.playing; }  // until a finished cycle's last particle dies
    bool isEmitting() const { return sim_.playing && sim_.emitting; }
    bool isPaused() const { return sim_.paused; }
    bool isStopped() const { return !sim_.playing && !sim_.paused && sim_.particles.empty(); }
    bool IsAlive() const { return sim_.playing || !sim_.particles.empty(); }
    float time() const { return sim_.time < 0 ? 0 : sim_.time; }  // seconds into the cycle
    int particleCount() const { return static_cast<int>(sim_.particles.size()); }
    const std::vector<Particle>& particles() const { return sim_.particles; }
    Vec3 WorldPosition(const Particle& p) const;

    void OnEnable() override;
    void Update() override;

private:
    void Advance(float dt);
    void Spawn();
    Random& Generator();

    // A copied system starts afresh, with no particles.
    struct Simulation {
        bool playing = false;
        bool emitting = false;
        bool paused = false;
        bool autoPlayPending = false;  // playOnAwake waits for the first frame, so builders can turn it off
        float time = 0;
        float owed = 0;  // fraction of a particle carried to the next frame
        float owedByDistance = 0;
        std::optional<Vec3> lastPosition;  // where the origin was at the last frame, while playing
        std::optional<Random> random;
        std::vector<Particle> particles;
        Simulation() = default;
        Simulation(const Simulation&) {}
        Simulation& operator=(const Simulation&) { return *this; }
    };
    Simulation sim_;
};

}  // namespace tolvan

/*
 * Gives a car its tyre and impact sounds from what its physics reports. `Awake` collects the
 * wheels and creates the sources not already set; after that `Update` drives the skid loop from
 * the worst wheel slip each frame, while crashes are played from the collision callback.
 */
#include "scenes/CarSounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/assets/AssetCache.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collision.h"

namespace tolvan::scenes {
namespace {

// Slip below these is grip; the sound is full at the upper ends.
constexpr float kSideSlipQuiet = 0.12f, kSideSlipLoud = 0.45f;  // radians
constexpr float kForwardSlipQuiet = 0.35f, kForwardSlipLoud = 1.0f;
constexpr float kSkidVolume = 0.8f;
constexpr float kCrashFullSpeed = 20;  // m/s

std::shared_ptr<AudioClip> Clip(const std::string& name) {
    static AssetCache<AudioClip> cache;  // one copy for every car of the run
    return cache.Get(name, [&name] { return AudioClip::Load(name); });
}

AudioSource& Source(SceneObject& car, const char* name, const std::string& clip, bool loop) {
    auto& source = car.CreateChild(name).AddComponent<AudioSource>();
    source.clip = Clip(clip);
    source.loop = loop;
    source.playOnAwake = false;
    source.spatialBlend = 1;
    source.minDistance = 3;
    return source;
}

// Maps `quiet` to 0 and `loud` to 1 and holds the ends; `loud` must be the larger. A sideways slip
// of 0.285 is halfway from 0.12 to 0.45 and gives 0.5.
float Ramp(float value, float quiet, float loud) { return std::clamp((value - quiet) / (loud - quiet), 0.0f, 1.0f); }

}  // namespace

void CarSounds::Awake() {
    for (WheelCollider* wheel : GetComponentsInChildren<WheelCollider>(true)) wheels_.emplace_back(wheel);
    if (!skidSource) skidSource = Source(gameObject(), "Skid Sound", "Skid", true);
    // `crashes` is read only here, so it must be set before the component wakes.
    if (crashes && !crashSource) crashSource = Source(gameObject(), "Crash Sound", "Crash", false);
}

float CarSounds::SkidIntensity() const {
    float loudest = 0;
    WheelHit hit;
    for (const Ref<WheelCollider>& wheel : wheels_) {
        if (!wheel || !wheel->GetGroundHit(hit)) continue;
        // Slip is signed, hence the absolute values. Taking the largest rather than a mean lets
        // one locked wheel be heard.
        loudest = std::max({loudest, Ramp(std::fabs(hit.sidewaysSlip), kSideSlipQuiet, kSideSlipLoud),
                            Ramp(std::fabs(hit.forwardSlip), kForwardSlipQuiet, kForwardSlipLoud)});
    }
    return loudest;
}

void CarSounds::Update() {
    AudioSource* skid = skidSource.get();
    if (!skid || !skid->clip) return;
    const float intensity = SkidIntensity();
    skid->volume = intensity * kSkidVolume;
    // Starts the loop only when it is silent, since calling `Play` each frame would restart it
    // from the beginning.
    if (intensity > 0 && !skid->isPlaying()) skid->Play();
    else if (intensity <= 0 && skid->isPlaying()) skid->Stop();
}

void CarSounds::OnCollisionEnter(const Collision& collision) {
    AudioSource* crash = crashSource.get();
    const float speed = Magnitude(collision.relativeVelocity);
    if (!crash || speed < crashSpeed) return;
    // A hit at the default threshold of 5 m/s plays at a quarter of full volume, and from 20 m/s
    // it is full. One-shots overlap, so a second hit does not cut off the first.
    if (const auto& clip = Clip("Crash")) crash->PlayOneShot(clip, std::min(1.0f, speed / kCrashFullSpeed));
}

}  // namespace tolvan::scenes

/*
 * Plays sounds for callers that reach it through the static instance, which Awake sets. Interface
 * clips are one-shots on audioSource, and positional clips get an object of their own. The calls
 * by index take their clip from Extra, which turns a bad index into silence.
 */
#include "race/SoundManager.h"

#include "platform/audio/AudioListener.h"

namespace Vrak {

Ref<SoundManager> SoundManager::instance;

namespace {
constexpr std::string_view kMasterVolume = "MasterVolume";
}

void SoundManager::Awake() {
    instance = this;
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    SetVolume();
}

void SoundManager::ApplyRaceType(RaceType raceType) {
    if (raceType != RaceType::Drift && ndSource) gameObject().world().Destroy(*ndSource);
}

// Full volume applies until the option has been saved.
void SoundManager::SetVolume() { AudioListener::volume = Settings::GetFloat(kMasterVolume, 1.0f); }

void SoundManager::PlayDefaultSound(std::shared_ptr<AudioClip> c) {
    if (audioSource && c) audioSource->PlayOneShot(std::move(c));
}

void SoundManager::PlayClip(int i) {
    if (auto clip = Extra(i); clip && audioSource) audioSource->PlayOneShot(std::move(clip));
}

void SoundManager::PlayClip(std::shared_ptr<AudioClip> clip, Vec3 position, float volume, float minDistance) {
    if (!clip) return;
    SceneObject& object = gameObject().world().CreateObject("One shot audio");
    object.transform().SetPosition(position);
    auto& source = object.AddComponent<AudioSource>();
    source.clip = clip;
    source.spatialBlend = 1.0f;
    source.volume = volume;
    source.minDistance = minDistance;
    source.Play();
    gameObject().world().Destroy(object, clip->length());
}

void SoundManager::Play2ndClip(int i) {
    if (!ndSource || ndSource->isPlaying()) return;
    if (auto clip = Extra(i)) ndSource->PlayOneShot(std::move(clip));
}

std::shared_ptr<AudioClip> SoundManager::Extra(int i) {
    // An empty entry within range counts as missing too, so callers get either a clip or null.
    if (i >= 0 && i < static_cast<int>(additionalGameSounds.size()) && additionalGameSounds[i])
        return additionalGameSounds[i];
    // insert succeeds only the first time an index is seen, so a call repeated every frame logs
    // one warning per index.
    if (reportedIndexes_.insert(i).second)
        Log::Warningf("SoundManager has no extra sound {} (it holds {})", i, additionalGameSounds.size());
    return nullptr;
}

}  // namespace Vrak

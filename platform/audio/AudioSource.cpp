/*
 * Keeps the playback clock of a source: one main clip that can pause and loop, plus any number of
 * one-shots that run beside it. Play, Pause and Stop only change state_, and Update moves the
 * positions on, in seconds, each time it runs. Enabling may start the clip, and disabling clears
 * everything.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace tolvan {

void AudioSource::Play() {
    state_.position = 0;
    state_.paused = false;
    state_.playing = clip != nullptr;
}

void AudioSource::Stop() {
    state_.playing = false;
    state_.paused = false;
    state_.position = 0;
    state_.oneShots.clear();
}

void AudioSource::Pause() {
    // Holds the main clip only; one-shots play on, and isPlaying stays true while one is left.
    if (state_.playing) state_.paused = true;
}

void AudioSource::UnPause() { state_.paused = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warningf("PlayOneShot on \"{}\" was given no clip", name());
        return;
    }
    state_.oneShots.push_back({std::move(oneShot), volumeScale, 0.0f});
}

bool AudioSource::isPlaying() const { return (state_.playing && !state_.paused) || !state_.oneShots.empty(); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!state_.playing && state_.oneShots.empty()) return;
    if (AudioListener::pause && !ignoreListenerPause) return;
    World& world = gameObject().world();
    // The size of pitch sets the speed and its sign is dropped, so positions only move forward.
    float step = (ignoreListenerPause ? world.unscaledDeltaTime() : world.deltaTime()) * std::abs(pitch);

    if (state_.playing && !state_.paused) {
        float length = clip ? clip->length() : 0.0f;
        state_.position += step;
        if (state_.position >= length) {
            // A clip of 2 s at 1.9 that steps 0.3 wraps to 0.2, keeping the overshoot. Zero
            // length, or no clip, stops even when looping, as fmod by 0 gives NaN.
            if (loop && length > 0) {
                state_.position = std::fmod(state_.position, length);
            } else {
                state_.playing = false;
                state_.position = 0;
            }
        }
    }
    std::erase_if(state_.oneShots, [step](OneShot& s) {
        s.position += step;
        return s.position >= s.clip->length();
    });
}

}  // namespace tolvan

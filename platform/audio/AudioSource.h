#pragma once
// A sound emitter on a scene object. This is the state a mixer reads: which clips play,
// how far along they are, and how loud, pitched and placed they are. Playback advances
// with the world's scaled time (a time scale of 0 holds it), or unscaled time when the
// source ignores the listener's pause.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace tolvan {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;  // also the playback speed
    bool loop = false;
    float spatialBlend = 0.0f;  // 0: two-dimensional, 1: fully three-dimensional
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    int priority = 128;  // 0 most important, 256 least
    bool playOnAwake = true;
    bool mute = false;
    bool ignoreListenerPause = false;

    void Play();  // from the start of `clip`
    void Stop();  // the clip and every one-shot
    void Pause();
    void UnPause();
    // Plays `oneShot` once over whatever else plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

    // The clip or any one-shot is sounding (a paused clip is not).
    bool isPlaying() const;
    float time() const { return state_.position; }  // seconds into `clip`

    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale;
        float position;  // seconds
    };
    const std::vector<OneShot>& oneShots() const { return state_.oneShots; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // A copy of a source starts silent.
    struct Playback {
        bool playing = false;
        bool paused = false;
        float position = 0;
        std::vector<OneShot> oneShots;
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }
    };
    Playback state_;
};

}  // namespace tolvan

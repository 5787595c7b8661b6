#pragma once
// The race's interface sounds (countdown, start, checkpoints, speed traps, drift, pause,
// finish), one-shot positional sounds, and the master volume on the listener.
#include <memory>
#include <set>
#include <vector>

#include "common/Platform.h"
#include "common/RaceEnums.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace Vrak {

class SoundManager : public Component {
public:
    struct DefaultSounds {
        std::shared_ptr<AudioClip> countdownSound;  // each countdown number
        std::shared_ptr<AudioClip> startRaceSound;  // the start signal and the time-trial start
        std::shared_ptr<AudioClip> checkpointSound;
        std::shared_ptr<AudioClip> speedTrapSound;
    };

    Ref<AudioSource> ndSource;     // the drift loop only
    Ref<AudioSource> audioSource;  // interface sounds; the object's own source when not set
    static Ref<SoundManager> instance;
    DefaultSounds defaultSounds;
    // By index: 0 drift loop, 1 drift combo lost, 2 drift multiplier up,
    // 3 countdown start, pause toggle and the local player's finish.
    std::vector<std::shared_ptr<AudioClip>> additionalGameSounds;

    void Awake() override;

    // Only drift races keep the second source. The race session calls this once its race
    // type is final, which online is only when the master's settings arrive.
    void ApplyRaceType(RaceType raceType);
    // Listener volume = option "MasterVolume"; also after a pause and a declined invitation.
    void SetVolume();
    void PlayDefaultSound(std::shared_ptr<AudioClip> c);
    void PlayClip(int i);
    // A fully three-dimensional sound at `position`, on an object of its own that is removed
    // when the clip ends.
    void PlayClip(std::shared_ptr<AudioClip> clip, Vec3 position, float volume, float minDistance);
    // Plays entry `i` on the second source unless it still sounds, so the loop never overlaps itself.
    void Play2ndClip(int i);

private:
    std::shared_ptr<AudioClip> Extra(int i);
    std::set<int> reportedIndexes_;
};

}  // namespace Vrak

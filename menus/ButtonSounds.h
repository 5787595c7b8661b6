#pragma once
// The menu's UI sounds by clip index: 0 the click, 1 the arrow, 2 a purchase.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

class ButtonSounds : public tolvan::Component {
public:
    std::vector<std::shared_ptr<tolvan::AudioClip>> Clips;
    tolvan::Ref<tolvan::AudioSource> Source;

    // An index with no clip plays nothing.
    void Sound(int i) {
        if (i < 0 || i >= static_cast<int>(Clips.size()) || !Clips[static_cast<size_t>(i)] || !Source) return;
        Source->PlayOneShot(Clips[static_cast<size_t>(i)]);
    }
};

#pragma once
// The UI sounds by clip index: 0 the click, 1 the arrow, 2 a purchase, 9 the tutorial's start.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

class ButtonSounds : public tolvan::Component {
public:
    std::vector<std::shared_ptr<tolvan::AudioClip>> Clips;
    tolvan::Ref<tolvan::AudioSource> Source;

    void Start() override {
        if (!Source) Source = GetComponent<tolvan::AudioSource>();
    }

    // Replaces what the source plays. An index with no clip plays nothing.
    void Sound(int i) {
        if (!Source) Source = GetComponent<tolvan::AudioSource>();
        if (i < 0 || i >= static_cast<int>(Clips.size()) || !Clips[static_cast<size_t>(i)] || !Source) return;
        Source->clip = Clips[static_cast<size_t>(i)];
        Source->Play();
    }

    static void BindMethods(tolvan::MethodTable<ButtonSounds>& t) { t.Bind("Sound", &ButtonSounds::Sound); }
};

#include "world/ChangePlace.h"

#include "common/OptionKeys.h"
#include "platform/ui/Slider.h"

using namespace tolvan;

void ChangePlace::Awake() {
    Volume = Vrak::Keys::Get(Vrak::Keys::kVolume);
    if (slide) slide->SetValueWithoutNotify(Volume);
    _music = FindObjectOfType<Vrak::Music>();
    if (!_music) {
        Log::Warning("No music player in this run; the scene stays silent");
        return;
    }
    // The player of this scene may not have woken yet; its own source is the one it plays on.
    if (!_music->Source) _music->Source = _music->GetComponent<AudioSource>();
    _music->state = place;
    _music->NextSong();
    if (_music->Source) _music->Source->volume = Volume;
}

void ChangePlace::ChangeVolume(float volu) {
    Volume = volu;
    Vrak::Keys::Set(Vrak::Keys::kVolume, volu);
    Vrak::Music* music = _music ? _music.get() : Vrak::Music::instance.get();
    if (music && music->Source) music->Source->volume = volu;
}

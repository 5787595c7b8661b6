#pragma once
// The music place of a scene: tells the persistent music player where the player is and
// how loud to play.
#include "common/OptionKeys.h"
#include "menus/Music.h"

class ChangePlace : public tolvan::Component {
public:
    Vrak::Music::Place place = Vrak::Music::Place::Tuning;

    void Start() override {
        Vrak::Music* music = Vrak::Music::instance.get();
        if (!music) {
            tolvan::Log::Warning("No music player in this run; the scene stays silent");
            return;
        }
        music->state = place;
        music->NextSong();
        Apply(Vrak::Keys::Get(Vrak::Keys::kVolume));
    }

    void ChangeVolume(float volume) {
        Vrak::Keys::Set(Vrak::Keys::kVolume, volume);
        Apply(volume);
    }

    static void BindMethods(tolvan::MethodTable<ChangePlace>& t) { t.Bind("ChangeVolume", &ChangePlace::ChangeVolume); }

private:
    static void Apply(float volume) {
        if (Vrak::Music::instance && Vrak::Music::instance->Source) Vrak::Music::instance->Source->volume = volume;
    }
};

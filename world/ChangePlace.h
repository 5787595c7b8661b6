#pragma once
// The music place of a scene: tells the persistent music player which playlist the scene
// belongs to, starts its next song, and owns the music volume.
#include "menus/Music.h"

namespace tolvan {
class Slider;
}

class ChangePlace : public tolvan::Component {
public:
    Vrak::Music::Place place = Vrak::Music::Place::Tuning;
    tolvan::Ref<tolvan::Slider> slide;  // optional
    float Volume = 0;
    tolvan::Ref<Vrak::Music> _music;

    void Awake() override;
    void ChangeVolume(float volu);

    static void BindMethods(tolvan::MethodTable<ChangePlace>& t) { t.Bind("ChangeVolume", &ChangePlace::ChangeVolume); }
};

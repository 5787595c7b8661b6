#pragma once
// An ambient-sound object that is heard only while the music is quiet.
#include "platform/engine/Component.h"

class EnvironmentSound : public tolvan::Component {
public:
    float Volume = 0;

    void Start() override { Load(); }
    // Reads the music volume again and keeps the object exactly while it is at most 0.3.
    void Load();

    static void BindMethods(tolvan::MethodTable<EnvironmentSound>& t) { t.Bind("Load", &EnvironmentSound::Load); }
};

#include "scenes/MusicPlayer.h"

#include "platform/engine/World.h"
#include "world/ChangePlace.h"

namespace tolvan::scenes {

namespace {
std::vector<Vrak::ClipRef> Playlist(std::initializer_list<const char*> names) {
    std::vector<Vrak::ClipRef> clips;
    for (const char* name : names)
        if (auto clip = AudioClip::LoadStreamed(name)) clips.push_back(std::move(clip));
    return clips;
}
}  // namespace

void AddMusic(World& world, Scene& scene, Vrak::Music::Place place) {
    if (!Vrak::Music::instance) {
        SceneObject& player = world.CreateObject("Music", scene);
        auto& source = player.AddComponent<AudioSource>();
        source.playOnAwake = false;
        source.loop = false;
        auto& music = player.AddComponent<Vrak::Music>();
        music.Tuningclip = Playlist({"Tuning1", "Tuning2"});
        music.RacingClips = Playlist({"Race1", "Race2"});
        music.LazerRaceClips = Playlist({"LazerRace1"});
    }
    SceneObject& switcher = world.CreateObject("Music Place", scene);
    switcher.AddComponent<ChangePlace>().place = place;
}

}  // namespace tolvan::scenes

/*
 * Creates a scene's music objects in code: the player with its clip lists, an object that carries
 * the scene's place, and the song chooser with its named tracks. AddMusic tests the player's
 * static instance and AddSongSelector searches the world before creating, so a second scene finds
 * what the first one made. The two meet in OneTrack, which sits on the chooser's object and writes
 * the player's mute flag.
 */
#include "scenes/MusicPlayer.h"

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "platform/engine/World.h"
#include "world/ChangePlace.h"

namespace tolvan::scenes {

namespace {
// A clip that fails to load is left out, so the list may be shorter than the names given, or
// empty.
std::vector<Vrak::ClipRef> Playlist(std::initializer_list<const char*> names) {
    std::vector<Vrak::ClipRef> clips;
    for (const char* name : names)
        if (auto clip = AudioClip::LoadStreamed(name)) clips.push_back(std::move(clip));
    return clips;
}
std::vector<Vrak::MusicSelector::Song> Songs(std::initializer_list<std::pair<const char*, const char*>> songs) {
    std::vector<Vrak::MusicSelector::Song> list;
    for (const auto& [clip, name] : songs)
        if (auto file = AudioClip::LoadStreamed(clip)) list.push_back({std::move(file), name});
    return list;
}

// Keeps the music player quiet while the chosen songs are heard.
class OneTrack : public Component {
public:
    void LateUpdate() override {
        const auto* own = GetComponent<AudioSource>();
        if (!own || !Vrak::Music::instance || !Vrak::Music::instance->Source) return;
        // The flag is written anew on each late update that gets this far, so taking the chooser's
        // volume down to 0, or muting it, gives the player its sound back with no separate call.
        Vrak::Music::instance->Source->mute = own->volume > 0 && !own->mute;
    }
};
}  // namespace

Vrak::MusicSelector2& AddSongSelector(World& world, Scene& scene) {
    if (auto* existing = world.FindObjectOfType<Vrak::MusicSelector2>()) return *existing;
    SceneObject& chooser = world.CreateObject("Song Selector", scene);
    auto& source = chooser.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.loop = false;
    // The stored choice holds from the first frame: a chooser left at 0 stays silent.
    source.volume = Vrak::Keys::Get(Vrak::Keys::kMusicVolume);
    auto& selector = chooser.AddComponent<Vrak::MusicSelector2>();
    selector.TuningMusic = Songs({{"Tuning1", "Groove"}, {"Tuning2", "Chrome"}});
    selector.RaceMusic = Songs({{"Race1", "Throttle"}, {"Race2", "Last Lap"}});
    selector.Music = Songs({{"Tuning1", "Groove"}, {"Tuning2", "Chrome"}, {"Race1", "Throttle"},
                            {"Race2", "Last Lap"}, {"LazerRace1", "Lasers"}});
    chooser.AddComponent<OneTrack>();
    return selector;
}

void AddMusic(World& world, Scene& scene, Vrak::Music::Place place, bool makePlayer) {
    if (makePlayer && !Vrak::Music::instance) {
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

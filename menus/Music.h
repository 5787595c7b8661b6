#pragma once
// Background music across scene loads and the menus' short UI sounds.
// `Music` cycles one playlist per kind of place; the selectors play lists of named songs by
// section; `LoadVolumeLoading` plays a jingle on a loading screen.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"

namespace Vrak {

using ClipRef = std::shared_ptr<AudioClip>;

class Music : public Component {
public:
    enum class Place { Tuning = 0, Race = 1, LazerRace = 2 };

    // The one player of the run: a later copy removes itself.
    static Ref<Music> instance;

    Place state = Place::Tuning;
    Ref<AudioSource> Source;
    std::vector<ClipRef> Tuningclip, RacingClips, LazerRaceClips;
    // The 1-based number of the clip played last in each playlist.
    int StartFromTuning = 0, StartFromRace = 0, StartFromLazerRace = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void NextSong();
    // The next clip of the place's playlist, advancing it; null for an empty playlist.
    ClipRef Clip();
    void CheckIfiSFinished();

    static void BindMethods(MethodTable<Music>& t) {
        t.Bind("NextSong", &Music::NextSong);
        t.Bind("CheckIfiSFinished", &Music::CheckIfiSFinished);
    }

private:
    bool duplicate_ = false;
};

class MusicSelector : public Component {
public:
    enum class Section { Tuning = 0, Race = 1, Music = 2 };
    struct Song {
        ClipRef SongFile;
        std::string SongName;
    };

    std::vector<Song> Music, RaceMusic, TuningMusic;
    Ref<AudioSource> Source;
    Section SectionName = Section::Tuning;
    int TuningPlaing = 0, RacePlaing = 0, MusicPlaing = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void NextSong();
    ClipRef Clip();
};

class MusicSelector2 : public Component {
public:
    using Song = MusicSelector::Song;

    std::vector<Song> Music, RaceMusic, TuningMusic;
    Ref<AudioSource> Source;
    std::string SectionName = "Tuning";  // "Tuning", "Race" or "Music"
    int TuningClip = 0, RaceClip = 0, MusicClip = 0;
    Ref<Text> SongNameText;

    void Awake() override;
    void Start() override;
    void Update() override;
    void NextSong();
    void PreviousSong();

    static void BindMethods(MethodTable<MusicSelector2>& t) {
        t.Bind("NextSong", &MusicSelector2::NextSong);
        t.Bind("PreviousSong", &MusicSelector2::PreviousSong);
    }

private:
    // The list the section names and its counter; false when the section names none.
    bool Current(std::vector<Song>*& list, int*& index);
    void Play(const Song& song);
};

class MusicSelectorChangeSection : public Component {
public:
    std::string Section;
    float MusicVolume = 0;

    void Start() override;
    void ChangeVolume(float volume);

    static void BindMethods(MethodTable<MusicSelectorChangeSection>& t) {
        t.Bind("ChangeVolume", &MusicSelectorChangeSection::ChangeVolume);
    }
};

class LoadVolumeLoading : public Component {
public:
    Ref<AudioSource> Source;
    std::vector<ClipRef> clips;

    void Start() override;
};

}  // namespace Vrak

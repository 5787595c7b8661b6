/*
 * Keeps an audio source supplied with clips: once it falls silent, the next entry of the list
 * picked by the current place or section is set and played. Music checks for silence on a
 * repeating timer, while the two selectors check on every frame and turn looping off so that a
 * clip can end. Each list has its own counter, so a change of place or section and back carries on
 * where that list stood. MusicSelectorChangeSection hands a section and a volume to the
 * MusicSelector2 it finds, and LoadVolumeLoading plays one random jingle when it starts.
 */
#include "menus/Music.h"

#include <algorithm>

#include "common/OptionKeys.h"
#include "platform/core/Log.h"

namespace Vrak {

Ref<Music> Music::instance;

namespace {
constexpr float kCheckPeriod = 2;
constexpr float kJingleAbove = 0.3f;  // the loading jingle stays quiet at this music volume or lower

// A start of 0 makes the first Advance give entry 1 of the list; a start of 2 makes it give entry
// 3.
int RandomStart(size_t length) { return length == 0 ? 0 : Rand::Range(0, static_cast<int>(length)); }

Ref<AudioSource> OwnSource(Component& c, const Ref<AudioSource>& set) {
    if (set) return set;
    return c.GetComponent<AudioSource>();
}

// The next entry of a 1-based counter: after the last comes the first.
ClipRef Advance(const std::vector<ClipRef>& list, int& counter) {
    if (list.empty()) return nullptr;
    const int n = static_cast<int>(list.size());
    // With three clips, 2 becomes 3 and gives the last entry, while 3, 7 or -1 becomes 1. The
    // index therefore stays inside the list even if the list shrinks or the public counter is set
    // from outside.
    counter = counter < n && counter >= 0 ? counter + 1 : 1;
    return list[static_cast<size_t>(counter - 1)];
}
}  // namespace

void Music::Awake() {
    if (instance && instance.get() != this) {
        Log::Warning("A second music player was made; it removes itself and the first plays on");
        // Start reads this flag, so a copy that still gets that far sets no timer.
        duplicate_ = true;
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    StartFromTuning = RandomStart(Tuningclip.size());
    StartFromRace = RandomStart(RacingClips.size());
    StartFromLazerRace = RandomStart(LazerRaceClips.size());
    Source = OwnSource(*this, Source);  // a place switcher of the same scene may start it first
}

void Music::Start() {
    if (duplicate_) return;
    Source = OwnSource(*this, Source);
    // The timer names its method by this string, which must stay the same as the one in
    // BindMethods.
    InvokeRepeating("CheckIfiSFinished", kCheckPeriod, kCheckPeriod);
}

void Music::OnDestroy() {
    // A copy being removed is not the instance and must leave the first player's reference in
    // place.
    if (instance.get() == this) instance = nullptr;
}

void Music::CheckIfiSFinished() {
    if (Source && !Source->isPlaying()) NextSong();
}

void Music::NextSong() {
    if (!Source) return;
    // Clip() moves the counter, so it is called once per song. A null entry leaves the old clip
    // set, and the next timer check tries the entry after it.
    ClipRef next = Clip();
    if (!next) return;  // an empty playlist plays nothing
    Source->clip = std::move(next);
    Source->Play();
}

ClipRef Music::Clip() {
    switch (state) {
        case Place::Tuning: return Advance(Tuningclip, StartFromTuning);
        case Place::Race: return Advance(RacingClips, StartFromRace);
        case Place::LazerRace: return Advance(LazerRaceClips, StartFromLazerRace);
    }
    return Tuningclip.empty() ? nullptr : Tuningclip.front();
}

// ---- MusicSelector

void MusicSelector::Awake() { DontDestroyOnLoad(gameObject()); }

void MusicSelector::Start() {
    Source = OwnSource(*this, Source);
    if (Source) Source->loop = false;
}

void MusicSelector::Update() {
    if (Source && !Source->isPlaying()) NextSong();
}

void MusicSelector::NextSong() {
    if (!Source) return;
    ClipRef next = Clip();
    if (!next) return;
    Source->clip = std::move(next);
    Source->Play();
}

ClipRef MusicSelector::Clip() {
    auto step = [](const std::vector<Song>& list, int& index) -> ClipRef {
        if (list.empty()) return nullptr;
        // These counters are 0-based and move before they are read: from 0 in a list of three, the
        // songs played are 1, 2, then 0.
        index = index + 1 >= static_cast<int>(list.size()) || index < 0 ? 0 : index + 1;
        return list[static_cast<size_t>(index)].SongFile;
    };
    switch (SectionName) {
        case Section::Tuning: return step(TuningMusic, TuningPlaing);
        case Section::Race: return step(RaceMusic, RacePlaing);
        case Section::Music: return step(Music, MusicPlaing);
    }
    return Music.empty() ? nullptr : Music.front().SongFile;
}

// ---- MusicSelector2

void MusicSelector2::Awake() { DontDestroyOnLoad(gameObject()); }

void MusicSelector2::Start() {
    Source = GetComponent<AudioSource>();
    if (Source) Source->loop = false;
}

void MusicSelector2::Update() {
    if (Source && !Source->isPlaying()) NextSong();
}

// Hands out pointers to the members themselves, so the callers move the section's own counter. An
// empty list also gives false, which keeps them from indexing into it.
bool MusicSelector2::Current(std::vector<Song>*& list, int*& index) {
    if (SectionName == "Tuning") list = &TuningMusic, index = &TuningClip;
    else if (SectionName == "Race") list = &RaceMusic, index = &RaceClip;
    else if (SectionName == "Music") list = &Music, index = &MusicClip;
    else return false;
    return !list->empty();
}

void MusicSelector2::Play(const Song& song) {
    if (Source && song.SongFile) {
        Source->clip = song.SongFile;
        Source->Play();
    }
    // The title changes even when the song has no clip and the source is left as it was.
    if (SongNameText) SongNameText->text = song.SongName;
}

void MusicSelector2::NextSong() {
    std::vector<Song>* list = nullptr;
    int* index = nullptr;
    if (!Current(list, index)) return;
    *index = *index + 1 >= static_cast<int>(list->size()) || *index < 0 ? 0 : *index + 1;
    Play((*list)[static_cast<size_t>(*index)]);
}

void MusicSelector2::PreviousSong() {
    std::vector<Song>* list = nullptr;
    int* index = nullptr;
    if (!Current(list, index)) return;
    // Going back from 0 wraps to the end: with four songs 0 gives 3, and a counter beyond the list
    // also gives 3.
    const int last = static_cast<int>(list->size()) - 1;
    *index = *index - 1 < 0 || *index > last ? last : *index - 1;
    Play((*list)[static_cast<size_t>(*index)]);
}

// ---- MusicSelectorChangeSection

void MusicSelectorChangeSection::Start() {
    MusicVolume = Keys::Get(Keys::kMusicVolume);
    // The selector reads the section only when it changes song, so the current clip plays to its
    // end first.
    if (auto* selector = FindObjectOfType<MusicSelector2>()) selector->SectionName = Section;
}

void MusicSelectorChangeSection::ChangeVolume(float volume) {
    MusicVolume = volume;
    Keys::Set(Keys::kMusicVolume, volume);
    if (auto* selector = FindObjectOfType<MusicSelector2>(); selector && selector->Source) selector->Source->volume = volume;
}

// ---- LoadVolumeLoading

void LoadVolumeLoading::Start() {
    const float volume = Keys::Get(Keys::kVolume);
    // The negated comparison also stops on a NaN volume, which a plain "less or equal" test would
    // let through.
    if (!(volume > kJingleAbove) || clips.empty() || !Source) return;
    // Drawn apart from the world's generator: which jingle plays must not change how the next race runs.
    Random pick(static_cast<uint64_t>(Time::frameCount()) * 2654435761u + 17);
    Source->clip = clips[static_cast<size_t>(pick.Range(0, static_cast<int>(clips.size())))];
    Source->pitch = 1;
    Source->volume = volume;
    Source->Play();
    if (Source->clip) Log::Infof("Loading jingle {}", Source->clip->name());
}

}  // namespace Vrak

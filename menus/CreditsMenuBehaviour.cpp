/*
 * Switches between the credits and main menu panels, and puts a listed song on the music player's
 * own audio source.
 */
#include "menus/CreditsMenuBehaviour.h"

#include "platform/services/Browser.h"

namespace Vrak {

void CreditsMenuBehaviour::OpenClose(bool opening) {
    if (CreditsMenuOBJ) CreditsMenuOBJ->SetActive(opening);
    if (MainMenuOBJ) MainMenuOBJ->SetActive(!opening);
    if (MainMenuMoneyOBJ) MainMenuMoneyOBJ->SetActive(!opening);
}

// Both the pair's index and its clip number are checked before the source is touched, so a bad
// entry leaves the current song playing. The pair (1, 2) plays Tuningclip[2], and (0, 2) plays
// RacingClips[2].
void CreditsMenuBehaviour::PlayMusic(int i) {
    // The scene is searched only while the reference is empty; the result is kept for later songs.
    if (!MusicPlayer) MusicPlayer = Ref<Music>(World::Current().FindObjectOfType<Music>());
    if (!MusicPlayer || !MusicPlayer->Source) {
        Log::Warning("The credits found no music player");
        return;
    }
    if (i < 0 || i >= static_cast<int>(MusicIndex.size())) {
        Log::Errorf("The credits have no song {}; they list {}", i, MusicIndex.size());
        return;
    }
    const auto [playlist, clip] = MusicIndex[static_cast<size_t>(i)];
    const std::vector<ClipRef>& clips = playlist == 1 ? MusicPlayer->Tuningclip : MusicPlayer->RacingClips;
    if (clip < 0 || clip >= static_cast<int>(clips.size()) || !clips[static_cast<size_t>(clip)]) {
        Log::Errorf("The credits' song {} names clip {} of a playlist of {}", i, clip, clips.size());
        return;
    }
    AudioSource& source = *MusicPlayer->Source;
    source.Stop();
    source.clip = clips[static_cast<size_t>(clip)];
    source.Play();
}

void CreditsMenuBehaviour::OpenURL(const std::string& url) { Browser::OpenURL(url); }

}  // namespace Vrak

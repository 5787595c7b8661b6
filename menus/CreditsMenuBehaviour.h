#pragma once
// The credits panel: opened over the main menu, with buttons that play a chosen song and
// links that open the team's pages.
#include <string>
#include <utility>
#include <vector>

#include "common/Platform.h"
#include "menus/Music.h"

namespace Vrak {

class CreditsMenuBehaviour : public Component {
public:
    Ref<Music> MusicPlayer;
    // (playlist, clip): playlist 1 is the menu's, any other the race's.
    std::vector<std::pair<int, int>> MusicIndex;
    Ref<SceneObject> MainMenuOBJ;
    Ref<SceneObject> MainMenuMoneyOBJ;
    Ref<SceneObject> CreditsMenuOBJ;

    void OpenClose(bool opening);
    // Plays the song of pair i at once; the player's playlist carries on after it.
    void PlayMusic(int i);
    void OpenURL(const std::string& url);
};

}  // namespace Vrak

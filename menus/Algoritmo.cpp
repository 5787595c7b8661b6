/*
 * Runs the picker as one coroutine: it steps playerIndex through the candidates at FakeLag
 * intervals, then shows the one at PlayerSelected and stores its sanitized name. IsProcessing
 * blocks a second run while one is going. The list may change during the waits, so its size is
 * read again after each one.
 */
#include "menus/Algoritmo.h"

#include "menus/PlayerNames.h"

namespace Vrak {

void Algoritmo::Start() {
    ResetUI();
    if (!source) source = GetComponent<AudioSource>();
}

void Algoritmo::ResetUI() {
    if (PlayerPic) PlayerPic->sprite = EmptyImage;
    if (PlayerName) PlayerName->text = " ";
    if (BackText) BackText->text = "BACK";
}

void Algoritmo::StartAlgoritmo() {
    if (IsProcessing) return;
    if (players.empty()) {
        Log::Warning("The player picker has no candidates: nothing to pick");
        return;
    }
    StartCoroutine(AlgoritmoBehaviour());
}

void Algoritmo::Show(int index) {
    const Giocatore& p = players[static_cast<size_t>(index)];
    if (PlayerPic) PlayerPic->sprite = p.Image;
    if (PlayerName) PlayerName->text = p.Name;
}

Routine Algoritmo::AlgoritmoBehaviour() {
    ResetUI();
    // The loop counts down to 0 inclusive, so it shows one more candidate than LoopNumber: 4 gives
    // five, about half a second at a FakeLag of 0.1.
    Countdown = LoopNumber;
    IsProcessing = true;
    while (Countdown >= 0) {
        co_await Wait(FakeLag);
        const int count = static_cast<int>(players.size());
        if (count == 0) break;  // the list was emptied during the show
        // playerIndex carries over between runs and is public, so it is wrapped into the list
        // first. With three candidates, 7 becomes 1 and -1 becomes 2.
        playerIndex = ((playerIndex % count) + count) % count;
        Show(playerIndex);
        playerIndex = (playerIndex + 1) % count;
        Countdown -= 1;
    }
    IsProcessing = false;
    // Reached with an empty list after the break above; there is no candidate to fall back on.
    if (players.empty()) co_return;
    int chosen = PlayerSelected;
    if (chosen < 0 || chosen >= static_cast<int>(players.size())) {
        Log::Warningf("The picker's chosen candidate {} is not on its list of {}; the first is shown", chosen, players.size());
        chosen = 0;
    }
    Show(chosen);
    const std::string name = PlayerNames::Sanitize(players[static_cast<size_t>(chosen)].Name);
    if (name.empty()) Log::Warningf("The candidate \"{}\" has no usable name; the stored name stays", players[static_cast<size_t>(chosen)].Name);
    else Settings::SetString("PlayerName", name);
}

void Algoritmo::BackToMenu() {
    // Checked before the text changes, so a bad name never leaves the control stuck on "LOADING".
    if (!World::HasScene(MenuSceneName)) {
        Log::Errorf("The picker's back control names \"{}\", which is no scene; staying here", MenuSceneName);
        return;
    }
    if (BackText) {
        BackText->fontSize = kLoadingFontSize;
        BackText->text = "LOADING";
    }
    SceneManager::LoadScene(MenuSceneName);
}

void Algoritmo::ButtonSound(int i) {
    if (!source) source = GetComponent<AudioSource>();
    if (!source || i < 0 || i >= static_cast<int>(buttonSFX.size()) || !buttonSFX[static_cast<size_t>(i)]) return;
    source->clip = buttonSFX[static_cast<size_t>(i)];
    source->Play();
}

}  // namespace Vrak

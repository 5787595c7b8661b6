#pragma once
// The player picker: its start control flashes a few candidates in turn, then shows the
// chosen one and stores its name as the player's. The draw is a show: the result is always
// the candidate at `PlayerSelected`.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vrak {

class Algoritmo : public Component {
public:
    struct Giocatore {
        std::string Name;
        Sprite Image;
    };

    std::vector<Giocatore> players;
    int LoopNumber = 4;
    int PlayerSelected = 0;
    Ref<tolvan::Image> PlayerPic;
    Ref<Text> PlayerName;
    Ref<Text> BackText;
    float FakeLag = 0.1f;
    Sprite EmptyImage;
    bool IsProcessing = false;
    int Countdown = 0;
    int playerIndex = 0;
    std::string MenuSceneName;
    Ref<AudioSource> source;
    std::vector<std::shared_ptr<AudioClip>> buttonSFX;

    static constexpr int kLoadingFontSize = 23;

    void Start() override;
    void StartAlgoritmo();
    void BackToMenu();
    void ButtonSound(int i);
    void ResetUI();
    Routine AlgoritmoBehaviour();

    static void BindMethods(MethodTable<Algoritmo>& t) {
        t.Bind("StartAlgoritmo", &Algoritmo::StartAlgoritmo);
        t.Bind("BackToMenu", &Algoritmo::BackToMenu);
        t.Bind("ButtonSound", &Algoritmo::ButtonSound);
        t.Bind("ResetUI", &Algoritmo::ResetUI);
    }

private:
    void Show(int index);
};

}  // namespace Vrak

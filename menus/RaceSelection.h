#pragma once
// The older menu's track shop: pages through the tracks, sells locked ones from the
// "Money" wallet and loads a bought track's scene.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vrak {

class RaceSelection : public tolvan::Component {
public:
    struct Tracks {
        std::string name;
        std::string SceneName;
        int price = 0;
        bool unlocked = false;
        tolvan::Sprite image;
        int BestScore = 0;
    };

    std::vector<Tracks> track;
    tolvan::Ref<tolvan::Text> TrackName, TrackPrice, StateText, BestScoreText;
    tolvan::Ref<tolvan::Image> TrackImage;
    tolvan::Ref<tolvan::SceneObject> Buy, Select, NotMoney;
    int TrackSelected = 0;
    int TotalTrack = 0;
    int Money = 5000;  // the wallet as last read
    tolvan::Ref<tolvan::Text> MoneyText;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound, BuySound, NotMoneySound;
    tolvan::Ref<tolvan::Component> Blur;

    void Start() override;
    void Update() override;

    void Load();
    void Previous();
    void Next();
    void BuyFunc();
    void SelectFunc();
    void Back();
    void ActivateBlur();

    Tracks* Shown();
};

}  // namespace Vrak

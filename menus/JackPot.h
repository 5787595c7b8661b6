#pragma once
// The once-a-day prize window of the main menu: face-down cards, one pick, every card turns
// to show a random prize from the pool, and the picked card's prize goes to the wallet.
#include <memory>
#include <vector>

#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vrak {

class JackPot : public Component {
public:
    Ref<SceneObject> UI;
    std::vector<Ref<SceneObject>> Cards;
    std::vector<Ref<Text>> Texts;
    std::vector<int> Rewards;
    std::vector<int> CardsReward;
    Sprite LitImage;
    Ref<AudioSource> Source;
    std::vector<std::shared_ptr<AudioClip>> clips;
    bool Started = false;

    // Under "RewardDay": the local date (yyyymmdd) of the last prize paid.
    static constexpr const char* kRewardDay = "RewardDay";

    void Start() override;
    void SelectCard(int i);
    bool Due() const;  // a prize is waiting today

    static void BindMethods(MethodTable<JackPot>& t) { t.Bind("SelectCard", &JackPot::SelectCard); }

private:
    Routine Cardsanim(int i);
    void Play(size_t clip);
};

}  // namespace Vrak

#pragma once
// The once-a-day rewarded video of the start-up chain: shows the video, pays the reward
// and moves on.
#include <memory>
#include <string>

#include "common/Platform.h"
#include "menus/SkipAdvertise.h"
#include "platform/services/RewardedVideo.h"
#include "platform/ui/Text.h"

namespace Vrak {

class Advertise : public Component {
public:
    int Money = 0;
    std::string livello;
    int MoneyToAdd = 10000;
    bool Watch = false;
    Ref<Text> MainText, LoadText;
    Ref<SceneObject> WatchButton;
    std::string gameId = "tolvan";
    std::shared_ptr<AsyncOperation> async;
    // A finished video says what it paid before the chain moves on (the Part moves on at once,
    // which a player reads as nothing having happened).
    float RewardNoticeSeconds = 2.5f;
    bool rewarded = false;

    void Start() override;
    void Update() override;
    void ShowRewardedVideo();
    void HandleShowResult(Ads::ShowResult result);
    void SkipButton();

private:
    Routine MoveOnAfterTheNotice();
    void LoadTextMessage() {}
    static std::string RewardNotice(int money);  // "VIDEO COMPLETED: +10,000 GAME MONEY!"

    static void BindMethods(MethodTable<Advertise>& t) {
        t.Bind("ShowRewardedVideo", &Advertise::ShowRewardedVideo);
        t.Bind("SkipButton", &Advertise::SkipButton);
    }
};

}  // namespace Vrak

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

    void Start() override;
    void Update() override;
    void ShowRewardedVideo();
    void HandleShowResult(Ads::ShowResult result);
    void SkipButton();
    void LoadTextMessage() {}

    static void BindMethods(MethodTable<Advertise>& t) {
        t.Bind("ShowRewardedVideo", &Advertise::ShowRewardedVideo);
        t.Bind("SkipButton", &Advertise::SkipButton);
    }
};

}  // namespace Vrak

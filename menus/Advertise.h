#pragma once
// The once-a-day rewarded video of the start-up chain: `SkipAdvertise` decides whether to
// offer it, `Advertise` shows it, pays the reward and moves on.
#include <memory>
#include <string>

#include "common/Platform.h"
#include "platform/services/RewardedVideo.h"
#include "platform/ui/Text.h"

namespace Vrak {

class SkipAdvertise : public Component {
public:
    bool Skip = false;
    int hour = 0;      // today, yyyymmdd
    int LastHour = 0;  // the date of the last completed video
    std::string NextScene;
    Ref<SceneObject> UI;
    std::shared_ptr<AsyncOperation> async;

    static constexpr const char* kHour = "Hour";

    void Start() override;
    void SaveDayADV();
};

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

// Starts loading a scene that exists; a missing one is logged and nothing loads.
std::shared_ptr<AsyncOperation> LoadExistingSceneAsync(const std::string& scene);

}  // namespace Vrak

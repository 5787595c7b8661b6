/*
 * Offers the video, follows whether one is ready, and turns its result into money and a scene
 * change. ShowRewardedVideo starts the video and its callback hands the result to
 * HandleShowResult. A finished video pays and loads livello after a notice; a failed or skipped
 * one loads it at once, as SkipButton does.
 */
#include "menus/Advertise.h"

#include "menus/ButtonSounds.h"
#include "platform/services/Calendar.h"
#include "platform/ui/Format.h"
#include "race/PlayerData.h"

namespace Vrak {

void Advertise::Start() {
    Ads::Initialize(gameId);
    if (MainText)
        MainText->text = "!WATCH A VIDEO TO GET " + FormatN0(MoneyToAdd, NumberCulture::Device()) + " GAME MONEY!";
    if (LoadText) LoadText->text = " ";
}

std::string Advertise::RewardNotice(int money) {
    return "VIDEO COMPLETED: +" + FormatN0(money, NumberCulture::Device()) + " GAME MONEY!";
}

void Advertise::Update() {
    if (rewarded) return;  // the notice of the reward stays as it is
    const bool ready = Ads::IsReady();
    // Readiness is polled each frame, so the button hides again if the video stops being ready.
    if (WatchButton) WatchButton->SetActive(ready);
    if (LoadText) LoadText->text = ready ? "" : "LOADING";
}

void Advertise::ShowRewardedVideo() {
    // Only a press that really starts the video uses up the button.
    if (Watch || !Ads::IsReady()) return;
    Watch = true;
    // The callback can come after this component has gone, so it holds a Ref and tests it first.
    Ads::Show("rewardedVideo", [self = Ref<Advertise>(*this)](Ads::ShowResult r) {
        if (self) self->HandleShowResult(r);
    });
    if (auto* sounds = GetComponent<ButtonSounds>()) sounds->Sound(0);
}

void Advertise::HandleShowResult(Ads::ShowResult result) {
    switch (result) {
        case Ads::ShowResult::Failed:
            Log::Error("Video failed to show");
            break;
        case Ads::ShowResult::Skipped:
            Log::Warning("Video was skipped - Do NOT reward the player");
            break;
        case Ads::ShowResult::Finished:
            Log::Info("Video completed - Offer a reward to the player");
            PlayerData::AddCurrency(MoneyToAdd);
            Money = PlayerData::currency;
            if (auto* gate = GetComponent<SkipAdvertise>()) gate->SaveDayADV();
            // From here Update returns early; otherwise its next run could show the button again
            // and overwrite LoadText during the notice.
            rewarded = true;
            if (MainText) MainText->text = RewardNotice(MoneyToAdd);
            if (LoadText) LoadText->text = "";
            if (WatchButton) WatchButton->SetActive(false);
            StartCoroutine(MoveOnAfterTheNotice());
            // Returning skips the load below, which would cut the notice short.
            return;
        default:
            return;
    }
    async = LoadExistingSceneAsync(livello);
}

void Advertise::SkipButton() { async = LoadExistingSceneAsync(livello); }

Routine Advertise::MoveOnAfterTheNotice() {
    co_await WaitRealtime(RewardNoticeSeconds);
    if (auto* gate = GetComponent<SkipAdvertise>(); gate && gate->UI) gate->UI->SetActive(false);
    async = LoadExistingSceneAsync(livello);
}

}  // namespace Vrak

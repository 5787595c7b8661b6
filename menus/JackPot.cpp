/*
 * Shows the prize window when the saved day number differs from today's, then lets one card be
 * picked. All prizes are drawn before the animation starts; the coroutine turns the cards over,
 * pays the picked one, saves the day and hides the window.
 */
#include "menus/JackPot.h"

#include "menus/MenuManager.h"
#include "platform/services/Calendar.h"
#include "platform/ui/Format.h"
#include "race/PlayerData.h"

namespace Vrak {

bool JackPot::Due() const {
    return !Rewards.empty() && Settings::GetInt(kRewardDay, 0) != Calendar::TodayNumber();
}

void JackPot::Start() {
    Started = false;
    if (Rewards.empty()) Log::Warning("The jackpot has no prizes: its window stays hidden");
    if (UI) UI->SetActive(Due());
}

void JackPot::Play(size_t clip) {
    if (!Source || clip >= clips.size() || !clips[clip]) return;
    Source->clip = clips[clip];
    Source->Play();
}

void JackPot::SelectCard(int i) {
    // Started blocks a second pick, which would redraw the prizes and pay twice.
    if (Started || i < 0 || i >= static_cast<int>(Cards.size()) || Rewards.empty()) return;
    Started = true;
    // Every card gets a prize, so the reveal can also show what the others held.
    CardsReward.assign(Cards.size(), 0);
    for (int& prize : CardsReward) prize = Rewards[static_cast<size_t>(Rand::Range(0, static_cast<int>(Rewards.size())))];
    StartCoroutine(Cardsanim(i));
}

Routine JackPot::Cardsanim(int i) {
    Play(0);
    float s = 1;
    // Growing by 0.5 per second, the picked card reaches 1.2 in about 0.4 seconds.
    while (s < 1.2f) {
        s += Time::deltaTime() * 0.5f;
        if (Cards[static_cast<size_t>(i)]) Cards[static_cast<size_t>(i)]->transform().SetLocalScale({s, s, s});
        co_await NextFrame();
    }
    // The faces show on the first frame past the half turn, however long the frames are.
    float r = 0;
    bool revealed = false;
    while (r < 180) {
        r += Time::deltaTime() * 120;
        for (size_t k = 0; k < Cards.size(); ++k) {
            if (!Cards[k]) continue;
            Cards[k]->transform().SetLocalEulerAngles({0, r, 0});
            if (revealed || r < 90) continue;
            if (auto* face = Cards[k]->GetComponent<Image>()) face->sprite = LitImage;
            // Past 90 degrees a card is seen from behind, so it is mirrored in x to make its face
            // read the right way round.
            Cards[k]->transform().SetLocalScale({-1, 1, 1});
            if (k < Texts.size() && Texts[k]) Texts[k]->text = FormatN0(CardsReward[k], NumberCulture::Device()) + "$";
        }
        // Set after the loop, so that all cards are revealed in the same frame.
        if (r >= 90) revealed = true;
        co_await NextFrame();
    }
    // Angle and mirroring are reset together; undoing only one would leave the faces reversed.
    for (auto& card : Cards) {
        if (!card) continue;
        card->transform().SetLocalEulerAngles({0, 0, 0});
        card->transform().SetLocalScale({1, 1, 1});
    }
    Play(1);
    // The day is spent only once its prize is in the wallet.
    PlayerData::AddCurrency(CardsReward[static_cast<size_t>(i)]);
    Settings::SetInt(kRewardDay, Calendar::TodayNumber());
    Log::Info("Player Rewarned: " + FormatN0(CardsReward[static_cast<size_t>(i)]) + "$");
    if (MenuManager::instance) MenuManager::instance->UpdateUImoney();
    co_await Wait(2);
    if (UI) UI->SetActive(false);
}

}  // namespace Vrak

/*
 * Awards are added to the stored values, and the copies in Reputation and Money are then reloaded
 * from there, so they never serve as the base of a sum. IsMP is taken from the manager in Start
 * and decides whether reputation is added and which amount the text shows.
 */
#include "menus/ReputationManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/OptionKeys.h"
#include "online/FreeRoamManager.h"
#include "race/PlayerData.h"

namespace Vrak {

void ReputationManager::Start() {
    if (manager) IsMP = manager->IsMultiplayer;
    LoadRepAndMoney();
    if (Keys::Get(Keys::kDashBoard) == 1 && RepTextTopPosition && repText)
        repText->transform().SetLocalPosition(RepTextTopPosition->transform().localPosition());
}

void ReputationManager::LoadRepAndMoney() {
    Reputation = Keys::Get(Keys::kReputation);
    PlayerData::LoadCurrency();
    Money = PlayerData::currency;
}

void ReputationManager::AddReputationAndMoney(int rep, int money) {
    if (IsMP) {
        // Summed in 64 bits because an int sum could overflow: INT_MAX plus 5 is stored as
        // INT_MAX.
        int64_t sum = static_cast<int64_t>(Keys::Get(Keys::kReputation)) + rep;
        Keys::Set(Keys::kReputation, static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)));
    }
    PlayerData::AddCurrency(money);
    LoadRepAndMoney();
    if (UseFadeText) StartCoroutine(FadeText(1, rep, money));
}

Routine ReputationManager::FadeText(float speed, int rep, int money) {
    if (!repText) co_return;
    repText->text = IsMP ? "+" + std::to_string(rep) + "R" : "+" + std::to_string(money) + "$";
    Color c = Color::white();
    repText->color = c;
    co_await Wait(1);
    // The text may be gone after a wait, so it is tested on each pass. At speed 1 the fade takes
    // about a second.
    while (repText && c.a > 0) {
        c.a -= Time::deltaTime() * speed;
        repText->color = Color{repText->color.r, repText->color.g, repText->color.b, c.a};
        co_await NextFrame();
    }
}

}  // namespace Vrak

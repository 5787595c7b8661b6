/*
 * Decides at start whether to show an invitation, draws its fee and team, and waits for Play or
 * Decline. Play picks a track, takes the fee, writes the race settings as saved keys and loads the
 * scene behind a progress bar. FEE carries the drawn amount from the invitation to the payment.
 * The kSER key is 1 only after an accepted invitation; Start and Decline set it to 0.
 */
#include "menus/EventInvitation.h"

#include "common/Keys.h"
#include "menus/MenuManager.h"
#include "platform/assets/AssetCache.h"
#include "platform/render/QualitySettings.h"
#include "race/PlayerData.h"
#include "world/MobileSetBehaviuorVC.h"

namespace Vrak {

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void SpecialEvent::Start() {
    Keys::Set(Keys::kSER, 0);
    // The upper bound of Range is exclusive, as the array lookups below rely on, so this is a one
    // in four chance. A reputation of exactly 250 is not enough.
    if (Rand::Range(0, 4) == 1 && Keys::Get(Keys::kReputation) > kReputationNeeded) StartCoroutine(ShowSpecialEvent());
}

Routine SpecialEvent::ShowSpecialEvent() {
    co_await Wait(1);
    if (EnterFee.empty() || RaceTrack.empty()) {
        Log::Warning("The special event has no fees or no tracks: no invitation");
        co_return;
    }
    Show(SpecialEventUI, true);
    for (auto* panel : {&MainMenuUI, &LoadingUI, &SettingsUI, &RaceSelectionUI, &CarSelectionUI, &CarStatsUI, &CarCustomizationUI})
        Show(*panel, false);
    // Drawn once and kept in FEE, so the amount shown is the amount Play charges.
    FEE = EnterFee[static_cast<size_t>(Rand::Range(0, static_cast<int>(EnterFee.size())))];
    if (enterFeeTXT) {
        if (FEE > 0) enterFeeTXT->text = std::to_string(FEE) + " $";
        else if (FEE == 0) enterFeeTXT->text = " Free";
        // The balance is loaded before the comparison that colours the fee.
        PlayerData::LoadCurrency();
        if (FEE >= PlayerData::currency) enterFeeTXT->color = Color::red();
    }
    const std::string team = TeamNames.empty() ? std::string("Partner")
                                               : TeamNames[static_cast<size_t>(Rand::Range(0, static_cast<int>(TeamNames.size())))];
    if (MessageTXT)
        MessageTXT->text = "The " + team +
                           " Team Invited you to take part to an important event. They allow you to test their car and race with it!";
}

// The track is settled before any money moves, so a missing scene costs the player nothing. The
// race keys are written only after the payment succeeds, so a refused race leaves them as they
// were.
void SpecialEvent::Play() {
    std::string track = RaceTrack.empty() ? std::string()
                                          : RaceTrack[static_cast<size_t>(Rand::Range(0, static_cast<int>(RaceTrack.size())))];
    if (!World::HasScene(track)) {
        Log::Errorf("The special-event track \"{}\" does not exist; trying \"City11\"", track);
        track = "City11";
        if (!World::HasScene(track)) {
            Log::Error("No special-event track exists: the invitation stays open");
            return;
        }
    }
    // The fee comes out of the wallet first: a balance that cannot pay it refuses the race.
    if (FEE > 0 && !PlayerData::DeductCurrency(FEE)) {
        if (MenuManager::instance) MenuManager::instance->ShowNotice(102, 103);
        return;
    }
    static constexpr RaceType kTypes[] = {RaceType::Circuit, RaceType::LapKnockout, RaceType::Elimination};
    Keys::Set(Keys::kRaceType, kTypes[Rand::Range(0, 3)]);
    Keys::Set(Keys::kAiDifficulty, AiDifficulty::Hard);
    // Quality levels 0 to 2 race against 3 opponents, higher levels against 5.
    Keys::Set(Keys::kOpponents, QualitySettings::GetQualityLevel() <= 2 ? 3 : 5);
    // Gives 10 to 14 laps, as 15 is excluded.
    Keys::Set(Keys::kLaps, Rand::Range(10, 15));
    Keys::Set(Keys::kEntryFee, FEE);
    Keys::Set(Keys::kSER, 1);
    Keys::Set(Keys::kMultiplayer, 0);
    if (auto* behaviour = GetComponent<MobileSetBehaviuorVC>()) behaviour->SetBehavior(Rand::Range(1, 3));
    StartCoroutine(LoadScene(track));
}

// The name is taken by value because the coroutine outlives Play, whose local string is gone after
// the first suspension.
Routine SpecialEvent::LoadScene(std::string track) {
    for (auto* panel : {&SpecialEventUI, &MainMenuUI, &SettingsUI, &RaceSelectionUI, &CarSelectionUI}) Show(*panel, false);
    Show(LoadingUI, true);
    async = SceneManager::LoadSceneAsync(track);
    Resources::UnloadUnusedAssets();
    Log::Info("MEMORY WAS CLEARED BY SPECIAL EVENT");
    while (async && !async->isDone) {
        if (loadingBar) loadingBar->SetFillAmount(async->progress);
        co_await NextFrame();
    }
}

void SpecialEvent::Decline() {
    Keys::Set(Keys::kSER, 0);
    Show(SpecialEventUI, false);
    Show(MainMenuUI, true);
    for (auto* panel : {&LoadingUI, &SettingsUI, &RaceSelectionUI, &CarSelectionUI}) Show(*panel, false);
}

}  // namespace Vrak

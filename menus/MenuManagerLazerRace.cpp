// The hub's two ways out of the ordinary menu flow: the laser-race picker and the one-time
// purchase, per car, of the livery painter.
#include <fmt/format.h>

#include "common/Keys.h"
#include "garage/TexturePainter.h"
#include "garage/VrakPaintTuning.h"
#include "menus/MenuManager.h"
#include "menus/OptionsForAndroid.h"
#include "platform/net/Network.h"
#include "platform/ui/Format.h"
#include "race/PlayerData.h"

namespace Vrak {

namespace {

const std::string kFreeRoamScene = "LazerRaceFreeRoam";
const std::string kEpisodeScene = "LazerRace";

void Show(const Ref<SceneObject>& object, bool on) {
    if (object) object->SetActive(on);
}
void SetText(const Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}
void SetAlpha(const Ref<Image>& image, float alpha) {
    if (image) image->color = Color{1, 1, 1, alpha};
}

}  // namespace

bool MenuManager::EpisodePlayable(int episode) {
    return episode == 0 || episode == 1 || Settings::GetInt(Keys::EpisodeUnlocked(episode), 0) == 1;
}

void MenuManager::OpenLazerRaceMenu(bool open) {
    Show(LazerRaceUiPanel, open);
    Show(CurrencyUI, !open);
    Show(PriceUI, !open);
    // The panel shows the entry it was left on, redrawn from the keys of today.
    if (open) UpdateLRUI();
}

void MenuManager::NextLrEpisode() {
    const int n = static_cast<int>(EpisodeImages.size());
    SelectedEpisode = n > 0 ? (SelectedEpisode + 1) % n : 0;
    UpdateLRUI();
}

void MenuManager::PreviousLrEpisode() {
    const int n = static_cast<int>(EpisodeImages.size());
    SelectedEpisode = n > 0 ? (SelectedEpisode - 1 + n) % n : 0;
    UpdateLRUI();
}

void MenuManager::UpdateLRUI() {
    const int n = static_cast<int>(EpisodeImages.size());
    if (n == 0) {
        Show(LRPlayButton, false);
        return;
    }
    if (SelectedEpisode < 0 || SelectedEpisode >= n) SelectedEpisode = 0;
    const int e = SelectedEpisode;
    Show(LRPlayButton, EpisodePlayable(e));

    if (e == n - 1) {
        SetAlpha(DXEpisode, 0);
        SetAlpha(SXEpisode, 0.5f);
    } else {
        SetAlpha(DXEpisode, 0.5f);
        SetAlpha(SXEpisode, e == 0 ? 0 : 0.5f);
    }
    if (MainEpisode) MainEpisode->sprite = EpisodeImages[static_cast<size_t>(e)];
    if (SXEpisode && e > 0) SXEpisode->sprite = EpisodeImages[static_cast<size_t>(e - 1)];
    if (DXEpisode && e < n - 1) DXEpisode->sprite = EpisodeImages[static_cast<size_t>(e + 1)];

    if (e == 0) {
        SetText(EpisodeTitle, "FREEROAM");
        SetText(EpisodeReward, "");
        return;
    }
    SetText(EpisodeTitle, Line(141) + fmt::format("{:02d}", e));
    if (e == n - 1) {
        const int reward = Keys::Get(Keys::kCompletedLazerRace) != 0 ? LazerRaceRewardComplete : LazerRaceReward;
        SetText(EpisodeReward, Line(143) + FormatN0(reward, NumberCulture::Device()) + "$");
    } else {
        SetText(EpisodeReward, Line(142));
    }
}

void MenuManager::PlayLazerRace() {
    const int e = SelectedEpisode;
    if (e == 0) {
        if (!World::HasScene(kFreeRoamScene)) {
            Log::Errorf("No scene \"{}\" to open: the menu stays", kFreeRoamScene);
            return;
        }
        Show(LazerRaceUiPanel, false);
        StartScene(kFreeRoamScene);
        return;
    }
    // The play button hides a locked episode; a key or controller press may still get here.
    if (!EpisodePlayable(e)) {
        Log::Warningf("Laser-race episode {} is locked: it does not start", e);
        return;
    }
    // Checked before anything changes, so a missing scene leaves the menu online and open.
    if (!World::HasScene(kEpisodeScene)) {
        Log::Errorf("No scene \"{}\" to open: the menu stays", kEpisodeScene);
        return;
    }
    // Episodes are raced alone: no room is made or joined. The next menu visit decides
    // the online mode again from the options.
    if (OptionsScript && OptionsScript->Multiplayer) Network::Disconnect();
    Keys::Set(Keys::kMultiplayer, 0);
    Keys::Set(Keys::kLRSelectedEpisode, e);
    Show(LazerRaceUiPanel, false);
    StartCoroutine(LoadGenericScene(kEpisodeScene));
}

void MenuManager::StartCustomDecal() {
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) return;
    if (Settings::GetInt(Keys::DecalsUnlock(vehicleIndex), 0) == 1) {
        Show(DecalSystemUI, true);
        for (const Ref<SceneObject>* o : {&BackPaintButton, &BackGroundPaint, &BodyPaintUI, &TopUI, &BottomUI, &CurrencyUI, &PriceUI})
            Show(*o, false);
        if (DecalSystemManager) {
            DecalSystemManager->Start();  // the set-up again: a fresh canvas on the shown car
            DecalSystemManager->InitializeClose(true);
        }
    } else {
        // The stored balance, with the wallet's one default for a new player.
        PlayerData::LoadCurrency();
        if (PlayerData::currency < decalPrice) {
            ReplacePromptHandlers(false, [this] { ClosePromptPanel(); });
            Show(vehicleStats, false);
            CreatePromptPanel(Line(102), Line(103));
        } else {
            ReplacePromptHandlers(true, [this] { BuyDecal(); });
            Show(vehicleStats, false);
            CreatePromptPanel(Line(100), Line(101) + FormatN0(decalPrice, NumberCulture::Device()) + "$");
        }
    }
    if (paintScript) paintScript->LoadColor();
}

void MenuManager::BuyDecal() {
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) return;
    // Paid through the wallet: a missing balance counts as the starting money, and a
    // balance that no longer covers the price buys nothing.
    if (!PlayerData::DeductCurrency(decalPrice)) {
        Log::Warningf("The livery editor of car {} was not bought: the balance no longer covers {}", vehicleIndex, decalPrice);
        ShowNotice(102, 103);
        Show(vehicleStats, false);
        return;
    }
    Settings::SetInt(Keys::DecalsUnlock(vehicleIndex), 1);
    UpdateUI();
    ClosePromptPanel();
    Show(vehicleStats, false);
    // Bought to be used: the painter opens now, not at a second press of LIVERY EDITOR; a
    // player who paid expects it open.
    StartCustomDecal();
}

}  // namespace Vrak

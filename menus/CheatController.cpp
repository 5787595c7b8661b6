/*
 * Matches the typed console text against a chain of codes and applies the first that fits.
 * Cheating copies the field into Cheat, and CheckCheat reads only that copy, so Cheating has to
 * run first. A code changes stored keys or the currency, or opens a scene; text that matches
 * nothing gets the kNotLucky message. The money, reputation and moderator codes also need
 * UseCheat.
 */
#include "menus/CheatController.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "common/Keys.h"
#include "menus/MenuManager.h"
#include "online/ShowRoomList.h"
#include "race/PlayerData.h"
#include "world/ChangeEnvironment.h"

namespace Vrak {

namespace {

// Keeps empty parts and returns at least one, so front() is valid even for empty text. "a_b_"
// gives "a", "b" and "".
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// The whole text as a decimal int; nothing for anything else, overflow included.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so ptr must have reached the end: "-5"
    // parses, "12x" and "+5" do not.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// 0 (or missing) and 1 swap; any other stored value is left as it is.
void Toggle(const Keys::Key<int>& key) {
    const int v = Keys::Get(key);
    if (v == 0) Keys::Set(key, 1);
    else if (v == 1) Keys::Set(key, 0);
}

}  // namespace

// Adds in 64 bits so the sum can't overflow. A gain stops at kMaxBalance and a loss at 0: 300 with
// -500 gives 0. A balance already past the limit is not pulled back to it: -50 with -10 stays -50,
// and a gain on a balance above the cap leaves it unchanged.
int CheatController::SaturatedBalance(int balance, int amount) {
    const int64_t sum = static_cast<int64_t>(balance) + amount;
    if (amount >= 0) return static_cast<int>(std::min<int64_t>(sum, std::max(balance, kMaxBalance)));
    return static_cast<int>(std::max<int64_t>(sum, std::min(balance, 0)));
}

void CheatController::Start() {
    // The code that toggles the moderator key needs UseCheat, so without it a key left at 1 could
    // not be switched off from the console.
    if (!UseCheat && Keys::Get(Keys::kModerator) == 1) Keys::Set(Keys::kModerator, 0);
}

MenuManager* CheatController::Hub() {
    if (manager) return manager.get();
    return GetComponent<MenuManager>();
}

void CheatController::EnableCheat() {
    Enabled = true;
    if (CheatUI) CheatUI->SetActive(true);
    if (CheatField) CheatField->SetText("");
    Cheat.clear();
}

void CheatController::DisableCheat() {
    Enabled = false;
    if (CheatUI) CheatUI->SetActive(false);
    if (CheatField) CheatField->SetText("");
    Cheat.clear();
}

void CheatController::Cheating() {
    if (CheatField) Cheat = CheatField->text();
}

void CheatController::NotLucky() {
    // Only the field changes here; Cheat still holds the typed code.
    if (CheatField) CheatField->SetTextWithoutNotify(kNotLucky);
}

void CheatController::Redraw() {
    if (MenuManager* hub = Hub()) hub->UpdateUI();
}

// A scene that does not exist is not opened: the console stays and says so.
bool CheatController::OpenScene(const std::string& scene) {
    MenuManager* hub = Hub();
    if (!hub || !World::HasScene(scene)) {
        Log::Warningf("The console names no scene \"{}\"", scene);
        NotLucky();
        return false;
    }
    // This clears Cheat, so the scene argument must not be a reference to it.
    DisableCheat();
    // The developer lobby connects by itself: a free-roam room made for it would hold nobody.
    if (scene == ShowRoomList::kLobbyScene) {
        SceneManager::LoadScene(scene);
        return true;
    }
    hub->StartScene(scene);
    return true;
}

void CheatController::CheckCheat() {
    // Codes with an argument are compared by their first part; the others are compared with the
    // whole text, so anything added after them stops the match.
    splittedCheat = Split(Cheat, '_');
    const std::string& first = splittedCheat.front();
    // A code that needs an argument and did not get a usable one applies nothing and
    // keeps the typed text in the field.
    auto argument = [this]() -> std::optional<int> {
        if (splittedCheat.size() < 2) return std::nullopt;
        auto value = ParseInt(splittedCheat[1]);
        if (!value) Log::Warningf("The console code \"{}\" needs a whole number after \"_\"", Cheat);
        return value;
    };

    if (first == MoneyCode && UseCheat) {
        const auto amount = argument();
        if (!amount) return;
        manager = GetComponent<MenuManager>();
        PlayerData::currency = SaturatedBalance(PlayerData::currency, *amount);
        PlayerData::SaveCurrency();
        Redraw();
        DisableCheat();
    } else if (Cheat == MagazineCode) {
        OpenScene(MagazineScene);
    } else if (first == SceneCode) {
        if (splittedCheat.size() < 3) {
            Log::Warningf("The console code \"{}\" needs two parts of a scene's name", Cheat);
            return;
        }
        // The split removed the underscore inside the scene's name, so it is put back: parts "A"
        // and "B" open "A_B". Any fourth part is ignored.
        OpenScene(splittedCheat[1] + "_" + splittedCheat[2]);
    } else if (Cheat == BonusCode && Keys::Get(Keys::kIloveZq) == 0) {
        // The key makes this a one-time bonus: once it is set, the condition above fails and the
        // text goes on down the chain.
        Keys::Set(Keys::kIloveZq, 1);
        PlayerData::currency = SaturatedBalance(PlayerData::currency, IloveZqMoney);
        PlayerData::SaveCurrency();
        manager = GetComponent<MenuManager>();
        Redraw();
        DisableCheat();
    } else if (Cheat == PaintShopCode) {
        if (auto* environment = GetComponent<ChangeEnvironment>()) environment->ChangeEnvironmentVoid(1);
        Redraw();
        DisableCheat();
    } else if (first == ReputationCode && UseCheat) {
        const auto reputation = argument();
        if (!reputation) return;
        Keys::Set(Keys::kReputation, *reputation);
        if (MenuManager* hub = Hub()) hub->SetMPrep();
        Redraw();
        DisableCheat();
    } else if (first == LanguageCode) {
        const auto language = argument();
        if (!language) return;
        // Only a column the text table has: any other would leave every screen without text.
        if (*language < 0 || *language >= kLanguages) {
            NotLucky();
            return;
        }
        Keys::Set(Keys::kLanguage, *language);
        // Loading the scene takes the place of the Redraw and DisableCheat calls used by other
        // codes.
        SceneManager::LoadScene("CarMenu");
    } else if (Cheat == FrameRateCode) {
        Toggle(Keys::kFPS);
        Redraw();
        DisableCheat();
    } else if (Cheat == TrailerCode) {
        Toggle(Keys::kTrailerMode);
        Redraw();
        DisableCheat();
    } else if (Cheat == ModeratorCode && UseCheat) {
        Toggle(Keys::kModerator);
        Redraw();
        DisableCheat();
    } else if (Cheat == ArcadeCode) {
        MenuManager* hub = Hub();
        // Without a hub the count is 0, so the loop below touches no episode key and only the mode
        // itself switches.
        const int episodes = hub ? static_cast<int>(hub->EpisodeImages.size()) : 0;
        const int arcade = Keys::Get(Keys::kArcadeMode);
        if (arcade == 0 || arcade == 1) {
            const int open = arcade == 0 ? 1 : 0;
            Keys::Set(Keys::kArcadeMode, open);
            // Every episode follows the new mode. With three images, keys 0 to 2 all become 1 on
            // opening and 0 on closing, whatever they held before.
            for (int k = 0; k < episodes; ++k) Settings::SetInt(Keys::EpisodeUnlocked(k), open);
            if (open == 0) Keys::Set(Keys::kCompletedLazerRace, 0);
        }
        Redraw();
        DisableCheat();
    } else {
        NotLucky();
    }
}

}  // namespace Vrak

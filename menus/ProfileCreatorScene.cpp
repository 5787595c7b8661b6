/*
 * Runs the first-run profile form and prepares the first race. Start proposes a name and either
 * opens the form or, when the profile status is 1, loads the menu scene. SubmitPlayer,
 * NextProfilePic and Close change fields and what is on screen; GoToFirstRace stores the name,
 * picture and race settings, then loads a track.
 */
#include "menus/ProfileCreatorScene.h"

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "menus/PlayerNames.h"
#include "menus/SkipAdvertise.h"
#include "platform/vehicle/VehicleSettings.h"

namespace Vrak {

void ProfileCreatorScene::Start() {
    const std::string stored = Settings::HasKey(Keys::kPlayerName.name) ? Keys::Get(Keys::kPlayerName) : std::string();
    const std::string proposed = Settings::HasKey(Keys::kPlayerName.name) ? stored : "Driver" + std::to_string(Rand::Range(0, 999));
    if (NameInput) NameInput->SetTextWithoutNotify(proposed);
    // Name holds the proposal from the start, so a player who submits nothing still has one.
    Name = proposed;
    if (canvas) canvas->SetActive(false);
    DoneProfile = Settings::GetInt(kProfileStatus, 0);
    if (DoneProfile == 1) async = LoadExistingSceneAsync(livello);
    else if (canvas) canvas->SetActive(true);
}

void ProfileCreatorScene::SubmitPlayer() {
    if (!NameInput) return;
    // The name travels into room names and other players' screens: the menu's one rule
    // cleans it, and a name with nothing usable left keeps the one proposed.
    const std::string clean = PlayerNames::Sanitize(NameInput->text());
    if (!clean.empty()) Name = clean;
}

void ProfileCreatorScene::NextProfilePic() {
    if (Profpictures.empty()) return;
    // With three pictures index 2 goes on to 0. The empty check above also keeps the modulo from
    // dividing by zero.
    ProfIndex = (ProfIndex + 1) % static_cast<int>(Profpictures.size());
    if (ProfPic) ProfPic->sprite = Profpictures[static_cast<size_t>(ProfIndex)];
}

void ProfileCreatorScene::Close() {
    if (driverLicense) driverLicense->SetActive(false);
    if (WelcomeMessage) WelcomeMessage->SetActive(true);
    if (welcomeText) {
        const std::string before = LocalizationManager ? LocalizationManager->LocalizeString(kWelcomeBeforeLine) : std::string();
        const std::string after = LocalizationManager ? LocalizationManager->LocalizeString(kWelcomeAfterLine) : std::string();
        // Built from Name, so SubmitPlayer must have run for a typed name to appear.
        welcomeText->text = before + Name + after;
    }
}

void ProfileCreatorScene::GoToFirstRace() {
    if (driverLicense) driverLicense->SetActive(false);
    if (WelcomeMessage) WelcomeMessage->SetActive(false);
    if (LoadingUI) LoadingUI->SetActive(true);
    DoneProfile = 1;
    // From the next start on, this status sends Start straight to the menu scene.
    Settings::SetInt(kProfileStatus, 1);
    Keys::Set(Keys::kPlayerName, Name);
    // No pictures: no picture is stored, and the profile keeps its own default.
    if (!Profpictures.empty())
        Settings::SetString(kPlayerPic, Profpictures[static_cast<size_t>(ProfIndex) % Profpictures.size()].name);
    Keys::Set(Keys::kRaceType, RaceType::Circuit);
    Keys::Set(Keys::kAiDifficulty, AiDifficulty::Medium);
    Keys::Set(Keys::kOpponents, 3);
    Keys::Set(Keys::kLaps, 2);
    Keys::Set(Keys::kMultiplayer, 0);
    Keys::Set(Keys::kSER, 1);
    VehicleSettings::Instance().behaviorType = VehicleSettings::BehaviorType::SemiArcade;
    std::string track = RaceTracks.empty() ? std::string(kFirstTrack)
                                           : RaceTracks[static_cast<size_t>(Rand::Range(0, static_cast<int>(RaceTracks.size())))];
    // A missing track is replaced before the load, and the log line still names the wanted one
    // because it is written first.
    if (!World::HasScene(track)) {
        Log::Errorf("The first race's track \"{}\" does not exist; using \"{}\"", track, kFirstTrack);
        track = kFirstTrack;
    }
    async = LoadExistingSceneAsync(track);
}

void ProfileCreatorScene::GoToMenu() { async = LoadExistingSceneAsync(livello); }

void SetHelpinProfile::Start() { helpValue = Keys::Get(Keys::kHelpValue); }

void SetHelpinProfile::SelectHelper(int index) {
    helpValue = index;
    Keys::Set(Keys::kHelpValue, index);
    // Sets the chooser without a notification, so it doesn't call this method again. The choice is
    // stored at once and needs no separate save.
    if (HelpDrop) HelpDrop->SetValueWithoutNotify(index);
}

}  // namespace Vrak

/*
 * Drives the menu hub as a state machine: screen methods, arrows and Back change state,
 * vehicleIndex or trackIndex, and UpdateUI then redraws panels, prices and buttons from them. Car
 * and track purchases go from Buy through the shared prompt to AcceptPrompt, which pays and saves
 * ownership under the record's own name. Play stores the race settings; both it and StartScene go
 * through OnlineLaunch when multiplayer is on, and launches end in load routines built on
 * BeginLoad and WaitForLoad. Records must be validated before ownership is read, which Start
 * ensures.
 */
#include "menus/MenuManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "common/Keys.h"
#include "garage/TexturePainter.h"
#include "garage/VrakBodyTuning.h"
#include "garage/VrakDetailsTuning.h"
#include "garage/VrakPaintTuning.h"
#include "garage/VrakPerformanceTuning.h"
#include "menus/ButtonSounds.h"
#include "menus/CameraMove.h"
#include "menus/MenuCamera.h"
#include "menus/OptionsForAndroid.h"
#include "menus/PlayerNames.h"
#include "online/RoomNames.h"
#include "online/ShowAndJoinRoom.h"
#include "platform/assets/AssetCache.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Application.h"
#include "platform/input/Input.h"
#include "platform/net/Network.h"
#include "platform/ui/Format.h"
#include "race/Localization.h"
#include "race/PlayerData.h"
#include "social/profile/PellumManager.h"
#include "world/ChangeEnvironment.h"
#include "world/MobileSetBehaviuorVC.h"

namespace Vrak {

Ref<MenuManager> MenuManager::instance;

namespace {

// An index into menuVehicles, used to reopen the menu on the same car; kPlayerVehicle holds the
// resource name, which is what the cover studio loads.
constexpr std::string_view kSelectedVehicle = "SelectedVehicle";
// The track last raced, kept past the visit: the track
// panel opens on it again when the race comes back to the menu.
constexpr std::string_view kSelectedTrack = "SelectedTrack";
constexpr std::string_view kMasterVolume = "MasterVolume";
constexpr std::string_view kVibration = "Vibration";
constexpr std::string_view kMobileControlType = "MobileControlType";
constexpr std::string_view kAutoAcceleration = "AutoAcceleration";
constexpr std::string_view kReviewAskedAt = "ReviewAskedAt";  // the win count the review was last asked at

constexpr int kClick = 0, kArrow = 1, kPurchase = 2;
constexpr int kMaxRoomPlayers = 4;
const Color kNegativeReputation{1, 0.2f, 0.2f, 1};

// Keys the game keeps for itself: an ownership flag under one of them would overwrite it.
const std::set<std::string, std::less<>>& ReservedKeys() {
    // Ownership is saved as 1 under a record's bare name, so a car called "Laps" would write over
    // the game's own setting once it is owned. The set is built on the first call and then shared.
    static const std::set<std::string, std::less<>> keys = {
        "PlayerVehicle", "RaceType", "AiDifficulty", "Opponents", "Laps", "Reverse", "SER", "EntryFee", "CoverRace",
        "Currency", "Reputation", "WinnedRace", "PlayerName", "Multiplayer", "Language", "TrailerMode", "ArcadeMode",
        "SelectedVehicle", "MasterVolume", "Vibration", "MobileControlType", "AutoAcceleration", "ReviewAskedAt",
        "HelpValue", "ArrowHelper", "RacerName", "Voice", "AutoMultiplayer", "DashBoard", "Bloom", "Contrast",
        "MotionBlur", "Antialiasing", "SSAO", "Fog", "filters", "particles", "skid", "Reflection", "gyro", "FullScreen",
        "AlphaUI", "QualityLevel", "ResFactor", "NativeX", "NativeY", "RendDist", "Camera", "RewardDay", "IloveZq",
        "Moderator", "FPS", "PlayerPic", "JumpToScene", "VOLUME", "MobileController", "CompletedLazerRace",
        "LR_SelectedEpisode", "CarSelected", "UseCheat",
    };
    return keys;
}

void Show(const Ref<SceneObject>& object, bool on) {
    if (object) object->SetActive(on);
}
template <typename T>
void Show(const Ref<T>& widget, bool on) {
    if (widget) widget->gameObject().SetActive(on);
}
void SetText(const Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// Merges the record's own flag with the saved one: a record unlocked from the start is written to
// the settings, then the flag is read back. A locked car with a saved 1 becomes owned, and nothing
// here takes ownership away again.
template <typename Record>
void Reconcile(std::vector<Record>& records) {
    for (Record& r : records) {
        if (r.unlocked) Settings::SetInt(r.name, 1);
        r.unlocked = Settings::GetInt(r.name, 0) == 1;
    }
}

template <typename Record>
bool InRange(const std::vector<Record>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

// Adding count before the second modulo handles steps below zero: with 5 entries, index 0 and step
// -1 give (-1 + 5) % 5 = 4, while index 4 and step 1 give 0. A count of zero returns early, as the
// modulo would divide by zero.
int Wrap(int index, int step, int count) {
    if (count <= 0) return 0;
    return ((index + step) % count + count) % count;
}

}  // namespace

std::string_view ToString(MenuManager::State state) {
    switch (state) {
        case MenuManager::State::Main: return "Main";
        case MenuManager::State::VehicleSelect: return "VehicleSelect";
        case MenuManager::State::TrackSelect: return "TrackSelect";
        case MenuManager::State::Customize: return "Customize";
        case MenuManager::State::Settings: return "Settings";
        case MenuManager::State::Loading: return "Loading";
        case MenuManager::State::TuningMenu: return "TuningMenu";
    }
    return "?";
}

// Drops cars and tracks whose names cannot serve as a settings key and returns the dropped names.
// One seen set covers both lists, because a track sharing a car's name would share its ownership
// flag too. Cars are checked first, so on such a clash the car stays. Has to run before Reconcile,
// which already writes under these names.
std::vector<std::string> MenuManager::ValidateRecords() {
    std::vector<std::string> refused;
    std::set<std::string, std::less<>> seen;
    auto bad = [&](const std::string& name, const char* what) {
        if (name.empty()) {
            Log::Errorf("A {} record without a name is left out of the menu", what);
        } else if (ReservedKeys().count(name)) {
            Log::Errorf("The {} \"{}\" is left out of the menu: its name is a settings key of the game", what, name);
        } else if (!seen.insert(name).second) {
            Log::Errorf("The {} \"{}\" is left out of the menu: another car or track has that name", what, name);
        } else {
            return false;
        }
        refused.push_back(name);
        return true;
    };
    std::erase_if(menuVehicles, [&](const MenuVehicle& v) { return bad(v.name, "car"); });
    std::vector<MenuTrack> tracks;
    std::vector<int> rewards;
    // Rewards are matched to tracks by position, so both lists are rebuilt together. If track 1 of
    // 0 to 2 is refused, the reward of track 2 moves to position 1 along with it.
    for (size_t i = 0; i < menuTracks.size(); ++i) {
        if (bad(menuTracks[i].name, "track")) continue;
        tracks.push_back(std::move(menuTracks[i]));
        rewards.push_back(i < RaceTracksReward.size() ? RaceTracksReward[i] : 0);
    }
    // Moving tracks out leaves the length of menuTracks unchanged, so this still compares the
    // lists as they were given; it has to come before the assignments below.
    if (RaceTracksReward.size() < menuTracks.size())
        Log::Warningf("{} track(s) have no reward entry: their preview counts 0", menuTracks.size() - RaceTracksReward.size());
    menuTracks = std::move(tracks);
    RaceTracksReward = std::move(rewards);
    recordsChecked_ = true;
    return refused;
}

void MenuManager::Awake() { instance = this; }

// Clears the shared reference only while it is still this object, so an old menu destroyed after a
// new one's Awake does not wipe the new one.
void MenuManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

std::string MenuManager::Line(int line) { return LocalizationManager ? LocalizationManager->LocalizeString(line) : std::string(); }

void MenuManager::PlaySound(int clip) {
    if (Sounds) Sounds->Sound(clip);
}

// The order matters: records are validated before anything indexes them, saved indices are brought
// into range before use, and ownership is merged before CycleVehicles draws the buttons and prices
// that depend on it.
void MenuManager::Start() {
    if (!recordsChecked_) ValidateRecords();
    if (LocalizationManager) LocalizationManager->InitializeLocalization();
    IsOnAndroid = true;
    PlayerData::LoadCurrency();
    vehicleIndex = Settings::GetInt(kSelectedVehicle, 0);
    if (!InRange(menuVehicles, vehicleIndex)) vehicleIndex = 0;
    trackIndex = Settings::GetInt(kSelectedTrack, 0);
    if (!InRange(menuTracks, trackIndex)) trackIndex = 0;
    if (masterVolume) {
        masterVolume->SetValueWithoutNotify(Settings::GetFloat(kMasterVolume, 1.0f));
        AudioListener::volume = masterVolume->value();
    }
    if (playerName) {
        std::string name = Keys::Get(Keys::kPlayerName);
        if (name.empty()) {
            name = PlayerNames::Generated();
            Keys::Set(Keys::kPlayerName, name);
        }
        playerName->SetTextWithoutNotify(name);
    }
    CheckForUnlockedVehiclesAndTracks();
    CycleVehicles();
    if (playerName) playerName->onEndEdit.AddListener([this](const std::string&) { SetPlayerNameFromInputField(); });
    if (Fade) {
        if (!Fade->gameObject().activeSelf()) Fade->gameObject().SetActive(true);
        StartCoroutine(ScreenFadeOut(0.5f));
    }
    SetMPrep();
    // Debt shows red from the visit's set-up; a cheat's change only rewrites the text.
    if (MultiplayerREP && Keys::Get(Keys::kReputation) < 0) MultiplayerREP->color = kNegativeReputation;
    // Play does not write these three, so values left by an earlier race are cleared here before a
    // new one can be started.
    Keys::Set(Keys::kEntryFee, 0);
    Keys::Set(Keys::kSER, 0);
    Keys::Set(Keys::kCoverRace, 0);
    const int wins = Keys::Get(Keys::kWinnedRace);
    // Asked once per threshold: a player who stays at 10 wins is not asked on every visit.
    if ((wins == 10 || wins == 15 || wins == 20) && Settings::GetInt(kReviewAskedAt, 0) != wins) {
        // With 10 wins the stored count goes from 0 to 10 and later visits at 10 stay quiet; at 15
        // the two differ and the player is asked once more. A player who passes 10 between visits
        // is not asked for it.
        Settings::SetInt(kReviewAskedAt, wins);
        StartCoroutine(RequestReview());
    }
}

void MenuManager::Update() { LerpStats(); }

void MenuManager::LerpStats() {
    if (!InRange(menuVehicles, vehicleIndex)) return;
    const MenuVehicle& v = menuVehicles[static_cast<size_t>(vehicleIndex)];
    // The bars close a share of the remaining gap each frame: at 0.02 seconds t is 0.06, so a bar
    // at 0.5 aiming for 1.0 moves to 0.53. The cap at 1 stops a long frame from overshooting.
    const float t = std::min(1.0f, Time::deltaTime() * 3);
    auto step = [t](const Ref<Image>& bar, float target) {
        if (bar) bar->SetFillAmount(bar->fillAmount() + (target - bar->fillAmount()) * t);
    };
    step(speed, v.speed);
    step(accel, v.acceleration);
    step(handling, v.handling);
    step(braking, v.braking);
}

// Holds for a second, then lowers alpha by fadeSpeed per second; from 1, at the 0.5 Start passes,
// that is about two more seconds. Fade is tested on each pass because the image may be gone after
// a frame's wait.
Routine MenuManager::ScreenFadeOut(float fadeSpeed) {
    Color c = Fade ? Fade->color : Color{0, 0, 0, 0};
    co_await Wait(1);
    while (Fade && c.a > 0) {
        c.a -= Time::deltaTime() * fadeSpeed;
        Fade->color = c;
        co_await NextFrame();
    }
}

Routine MenuManager::RequestReview() {
    ++reviewRequests;
    Log::Infof("Asking the player for a store review after {} wins", Keys::Get(Keys::kWinnedRace));
    co_return;
}

void MenuManager::CheckForUnlockedVehiclesAndTracks() {
    Reconcile(menuVehicles);
    Reconcile(menuTracks);
}

// Makes a changed vehicleIndex take effect on the model, the camera target, the texts and the
// tuning scripts. Code that changes the index calls this afterwards, or the tuning scripts would
// keep the previous car selected.
void MenuManager::CycleVehicles() {
    for (MenuVehicle& v : menuVehicles) Show(v.vehicle, false);
    if (InRange(menuVehicles, vehicleIndex)) {
        MenuVehicle& v = menuVehicles[static_cast<size_t>(vehicleIndex)];
        Show(v.vehicle, true);
        if (CamManager) CamManager->target = v.CamPivot;
    }
    UpdateUI();
    SetCarToTuning();
}

void MenuManager::SetCarToTuning() {
    if (paintScript) paintScript->SetCarSelected(vehicleIndex);
    if (performanceScript) performanceScript->SetCarSelected(vehicleIndex);
    if (bodyScript) bodyScript->SetCarSelected(vehicleIndex);
    if (detailsScript) detailsScript->SetCarSelected(vehicleIndex);
    if (decalsScript) decalsScript->SetCarSelected(vehicleIndex);
    if (behaviourScript) behaviourScript->SetCarSelected(vehicleIndex);
}

void MenuManager::UpdateUImoney() {
    SetText(playerCurrency, FormatN0(PlayerData::currency, NumberCulture::Device()) + "$");
}

void MenuManager::SetMPrep() {
    if (!MultiplayerREP) return;
    const int reputation = Keys::Get(Keys::kReputation);
    MultiplayerREP->text = FormatN0(reputation, NumberCulture::Device()) + "R";
}

void MenuManager::UpdateUI() {
    UpdateUImoney();
    Show(cart, state == State::Customize);
    const bool browsing = state == State::VehicleSelect || state == State::TrackSelect;
    Show(nextArrow, browsing);
    Show(prevArrow, browsing);
    Show(vehicleStats, state == State::VehicleSelect || state == State::Customize);
    // Panels are left alone in this state because Back sets them by hand on entering it; only the
    // money, cart, arrows and stats above are refreshed.
    if (state == State::TuningMenu) return;

    Show(mainPanel, state == State::Main);
    Show(vehicleSelectPanel, state == State::VehicleSelect);
    Show(trackSelectPanel, state == State::TrackSelect);
    Show(customizePanel, state == State::Customize);
    Show(settingsPanel, state == State::Settings);
    Show(loadingPanel, state == State::Loading);

    auto priceText = [this](bool owned, int price) {
        SetText(itemPrice, owned ? std::string() : Line(15) + FormatN0(price, NumberCulture::Device()) + " $");
        Show(locked, !owned);
    };
    switch (state) {
        case State::Main:
            SetText(itemPrice, "");
            Show(locked, false);
            break;
        case State::VehicleSelect: {
            if (!InRange(menuVehicles, vehicleIndex)) break;
            const MenuVehicle& v = menuVehicles[static_cast<size_t>(vehicleIndex)];
            SetText(vehicleName, v.name);
            priceText(v.unlocked, v.price);
            Show(VehicleBottomBackground, !v.unlocked);
            Show(selectVehicleButton, v.unlocked);
            Show(customizeButton, v.unlocked);
            Show(buyVehicleButton, !v.unlocked);
            break;
        }
        case State::TrackSelect: {
            if (!InRange(menuTracks, trackIndex)) break;
            const MenuTrack& t = menuTracks[static_cast<size_t>(trackIndex)];
            if (trackImage && !t.image.empty()) trackImage->sprite = t.image;
            if (raceType) {
                switch (t.raceType) {
                    case RaceType::Circuit: raceType->text = Line(110); break;
                    case RaceType::Elimination: raceType->text = Line(111); break;
                    case RaceType::LapKnockout: raceType->text = Line(112); break;
                    case RaceType::SpeedTrap: raceType->text = Line(113); break;
                    case RaceType::Checkpoints: raceType->text = "Checkpoints"; break;
                    case RaceType::Drift: raceType->text = "Drift"; break;
                    case RaceType::TimeTrial: break;
                }
            }
            SetText(lapCount, std::to_string(t.laps));
            SetText(reverseText, Line(t.reverse == 0 ? 108 : 109));
            SetText(aiCount, std::to_string(t.aiCount));
            SetText(aiDifficulty, Line(t.aiDifficulty == AiDifficulty::Easy ? 114 : t.aiDifficulty == AiDifficulty::Medium ? 115 : 116));
            priceText(t.unlocked, t.price);
            Show(raceButton, t.unlocked);
            Show(buyTrackButton, !t.unlocked);
            break;
        }
        case State::Customize:
            // With something in the cart its price stays on show, since Buy charges incartCr.
            if (incartCr == 0) SetText(itemPrice, "");
            break;
        case State::Loading:
            Show(RaceMapPanel, false);
            if (playerCurrency) playerCurrency->gameObject().SetActive(false);
            break;
        case State::Settings:
        case State::TuningMenu: break;
    }
}

// ---- Screens

void MenuManager::VehicleSelect() {
    PlaySound(kClick);
    state = State::VehicleSelect;
    UpdateUI();
}

void MenuManager::TrackSelect() {
    PlaySound(kClick);
    state = State::TrackSelect;
    UpdateUI();
    if (RaceRewardTXT) StampRaceRewad();
}

void MenuManager::Customize() {
    state = State::Customize;
    Show(vehicleStats, false);
    UpdateUI();
}

// Works as a toggle: a second call returns to the screen it was opened from. Although this method
// is named Settings, Settings:: in this class still means the storage class, because lookup of a
// name before :: ignores functions.
void MenuManager::Settings() {
    PlaySound(kClick);
    if (state == State::Settings) {
        state = previousState;
    } else {
        previousState = state;
        state = State::Settings;
    }
    UpdateUI();
}

// Goes one step up: both selection screens lead to Main, Customize to TuningMenu, TuningMenu to
// VehicleSelect, and Settings to wherever it was opened from. On Main it quits the game, and
// during Loading the state is kept.
void MenuManager::Back() {
    switch (state) {
        case State::Main:
            PlaySound(kClick);
            Application::Quit();
            break;
        case State::VehicleSelect:
            state = State::Main;
            // Browsing is dropped: the car shown returns to the last one saved. ChooseVehicle
            // therefore has to save before it calls Back.
            vehicleIndex = Settings::GetInt(kSelectedVehicle, 0);
            if (!InRange(menuVehicles, vehicleIndex)) vehicleIndex = 0;
            CycleVehicles();
            break;
        case State::TrackSelect: state = State::Main; break;
        case State::Customize:
            PlaySound(kClick);
            state = State::TuningMenu;
            Show(TuningMenu, true);
            Show(mainPanel, false);
            Show(VehicleStatsPanel, false);
            Show(customizePanel, false);
            SetText(itemPrice, "");
            break;
        case State::Settings:
            PlaySound(kClick);
            state = previousState;
            break;
        case State::Loading: break;
        case State::TuningMenu:
            PlaySound(kClick);
            state = State::VehicleSelect;
            break;
    }
    UpdateUI();
}

void MenuManager::NextArrow() {
    PlaySound(kArrow);
    if (state == State::VehicleSelect) {
        vehicleIndex = Wrap(vehicleIndex, 1, static_cast<int>(menuVehicles.size()));
        CycleVehicles();
    } else if (state == State::TrackSelect) {
        trackIndex = Wrap(trackIndex, 1, static_cast<int>(menuTracks.size()));
        CycleTracks();
    }
}

void MenuManager::PreviousArrow() {
    PlaySound(kArrow);
    if (state == State::VehicleSelect) {
        vehicleIndex = Wrap(vehicleIndex, -1, static_cast<int>(menuVehicles.size()));
        CycleVehicles();
    } else if (state == State::TrackSelect) {
        trackIndex = Wrap(trackIndex, -1, static_cast<int>(menuTracks.size()));
        CycleTracks();
    }
}

void MenuManager::CycleTracks() {
    UpdateUI();
    if (RaceRewardTXT) StampRaceRewad();
}

void MenuManager::SelectCarMenu(int car) {
    // A bad index keeps the current car. The choice is not saved here, so leaving VehicleSelect
    // through Back without ChooseVehicle undoes it.
    vehicleIndex = InRange(menuVehicles, car) ? car : vehicleIndex;
    CycleVehicles();
    ClearMemory();
    Show(CurrencyUI, true);
}

// Saves the index for the menu and the resource name for scenes that build the car, then leaves
// through Back, which reads the index again. In VehicleSelect that ends on Main with the chosen
// car.
void MenuManager::ChooseVehicle() {
    if (InRange(menuVehicles, vehicleIndex)) {
        Settings::SetInt(kSelectedVehicle, vehicleIndex);
        Keys::Set(Keys::kPlayerVehicle, menuVehicles[static_cast<size_t>(vehicleIndex)].resourceName);
        if (Settings::GetInt(kVibration, 0) == 1) Handheld::Vibrate();
    }
    Back();
}

// The prompts share one accept and one cancel button, so old handlers are removed first; otherwise
// accepting a notice could also run the purchase left from an earlier prompt. Notices pass false
// for withCancel and keep only accept.
void MenuManager::ReplacePromptHandlers(bool withCancel, std::function<void()> onAccept) {
    if (accept) {
        accept->onClick.RemoveAllListeners();
        accept->onClick.AddListener(std::move(onAccept));
    }
    if (cancel) {
        cancel->onClick.RemoveAllListeners();
        cancel->onClick.AddListener([this] { ClosePromptPanel(); });
        cancel->gameObject().SetActive(withCancel);
    }
}

void MenuManager::ShowNotice(int titleLine, int textLine) {
    ReplacePromptHandlers(false, [this] { ClosePromptPanel(); });
    CreatePromptPanel(Line(titleLine), Line(textLine));
}

// For cars and tracks this only asks: the confirm handler runs AcceptPrompt, which takes the
// money. The cart in Customize is paid right here without a confirmation. The comparisons let an
// exact balance through, so 5000 is enough for an item priced 5000.
void MenuManager::Buy() {
    PlaySound(kClick);
    auto close = [this] { ClosePromptPanel(); };
    auto confirm = [this] { AcceptPrompt(); };
    switch (state) {
        case State::VehicleSelect: {
            if (!InRange(menuVehicles, vehicleIndex)) return;
            if (PlayerData::currency < menuVehicles[static_cast<size_t>(vehicleIndex)].price) {
                ReplacePromptHandlers(false, close);
                CreatePromptPanel(Line(102), Line(105));
            } else {
                ReplacePromptHandlers(true, confirm);
                CreatePromptPanel(Line(100), Line(104));
            }
            break;
        }
        case State::TrackSelect: {
            if (!InRange(menuTracks, trackIndex)) return;
            if (PlayerData::currency < menuTracks[static_cast<size_t>(trackIndex)].price) {
                ReplacePromptHandlers(false, close);
                CreatePromptPanel(Line(102), Line(107));
            } else {
                ReplacePromptHandlers(true, confirm);
                CreatePromptPanel(Line(100), Line(106));
            }
            break;
        }
        case State::Customize:
            if (PlayerData::currency < incartCr) {
                ReplacePromptHandlers(false, close);
                CreatePromptPanel(Line(102), Line(103));
            } else if (PlayerData::DeductCurrency(incartCr)) {
                UpdateUImoney();
                Show(apply, true);
                Show(buy, false);
                SetText(itemPrice, "");
            }
            break;
        default: break;
    }
}

// Works from the current state and index rather than from what Buy saw, so neither may change
// while the prompt is open. A refused payment still reaches the refresh at the end and closes the
// prompt.
void MenuManager::AcceptPrompt() {
    switch (state) {
        case State::Customize: Back(); break;
        case State::TrackSelect: {
            if (!InRange(menuTracks, trackIndex)) break;
            MenuTrack& t = menuTracks[static_cast<size_t>(trackIndex)];
            PlaySound(kPurchase);
            // The balance is read again when paying: a refused payment buys nothing.
            if (!PlayerData::DeductCurrency(t.price)) {
                Log::Warningf("The track \"{}\" was not bought: the balance no longer covers {}", t.name, t.price);
                break;
            }
            // The flag serves this visit and the setting later ones, when Reconcile reads it back.
            t.unlocked = true;
            Settings::SetInt(t.name, 1);
            if (RaceRewardTXT) StampRaceRewad();
            break;
        }
        case State::VehicleSelect: {
            if (!InRange(menuVehicles, vehicleIndex)) break;
            MenuVehicle& v = menuVehicles[static_cast<size_t>(vehicleIndex)];
            PlaySound(kPurchase);
            if (!PlayerData::DeductCurrency(v.price)) {
                Log::Warningf("The car \"{}\" was not bought: the balance no longer covers {}", v.name, v.price);
                break;
            }
            v.unlocked = true;
            Settings::SetInt(v.name, 1);
            // A bought car is selected at once; this also moves the state to Main through Back, so
            // the refresh below draws the main screen.
            ChooseVehicle();
            break;
        }
        default: break;
    }
    UpdateUI();
    ClosePromptPanel();
}

void MenuManager::CreatePromptPanel(const std::string& title, const std::string& prompt) {
    SetText(promptTitle, title);
    SetText(promptText, prompt);
    Show(promptPanel, true);
}

void MenuManager::ClosePromptPanel() {
    Show(promptPanel, false);
    // On Main the refresh also brings back the main panel, which OpenSocial hides before showing
    // its offline notice.
    if (state == State::Main || state == State::VehicleSelect || state == State::TrackSelect) UpdateUI();
}

void MenuManager::ClosePromptPanelBodyTuning() { Show(promptPanel, false); }

void MenuManager::ClearMemory() {
    Resources::UnloadUnusedAssets();
    Log::Info("MEMORY WAS CLEARED BY MENU MANAGER");
}

void MenuManager::SetMasterVolFromSlider(float value) {
    Settings::SetFloat(kMasterVolume, value);
    AudioListener::volume = value;
}

// Ignores the value passed: using either toggle makes it the chosen one, so the pair cannot both
// end up off. Both are set without notifying, so that changing them here does not set off their
// handlers again.
void MenuManager::ToggleTouchControl(bool) {
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(true);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(false);
    Settings::SetString(kMobileControlType, "Touch");
}

void MenuManager::ToggleTiltControl(bool) {
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(true);
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(false);
    Settings::SetString(kMobileControlType, "Tilt");
}

void MenuManager::ToggleAutoAccel() {
    const bool on = mobileAutoAcceleration && mobileAutoAcceleration->isOn();
    Settings::SetString(kAutoAcceleration, on ? "True" : "False");
}

void MenuManager::SetPlayerNameFromInputField() {
    if (!playerName) return;
    // One rule for every typed name; nothing usable keeps the name the player had.
    std::string name = PlayerNames::Sanitize(playerName->text());
    if (name.empty()) name = Keys::Get(Keys::kPlayerName);
    if (name.empty()) name = PlayerNames::Generated();
    Keys::Set(Keys::kPlayerName, name);
    // The field is rewritten with the cleaned name so it shows exactly what was saved, without
    // raising another event.
    playerName->SetTextWithoutNotify(name);
    if (Keys::Get(Keys::kMultiplayer) == 1)
        if (auto profile = Pellum::PellumManager::Instance(); profile && profile->IsUserLogined()) profile->SetUserNickName(name);
}

void MenuManager::OpenSocial() {
    Show(mainPanel, false);
    if (OptionsScript && OptionsScript->Multiplayer) {
        Show(CurrencyUI, false);
        for (auto& o : SocialUI) Show(o, true);
        OptionsScript->TryLogIn();
    } else {
        ReplacePromptHandlers(false, [this] { ClosePromptPanel(); });
        Show(vehicleStats, false);
        CreatePromptPanel(Line(7), Line(8));
    }
}

// Back to the hub; the profile's windows live across scenes and stay where they are.
void MenuManager::CloseSocial() {
    for (auto& o : SocialUI)
        if (o && !o->GetComponent<Pellum::PellumManager>()) Show(o, false);
    Show(CurrencyUI, true);
    UpdateUI();
}

void MenuManager::Escape() { Application::Quit(); }

void MenuManager::ButtonSFX() { PlaySound(kClick); }

// ---- Race settings

void MenuManager::AdjustRaceType(int step) {
    // This is the order the steps run through. raceTypeIndex counts from 1 and stops at both ends,
    // so 2 is Drift and a step up from 6 stays on Elimination.
    static constexpr RaceType kTypes[] = {RaceType::Circuit,    RaceType::Drift,       RaceType::LapKnockout,
                                          RaceType::SpeedTrap,  RaceType::Checkpoints, RaceType::Elimination};
    raceTypeIndex = std::clamp(raceTypeIndex + step, 1, 6);
    if (InRange(menuTracks, trackIndex)) menuTracks[static_cast<size_t>(trackIndex)].raceType = kTypes[raceTypeIndex - 1];
    UpdateUI();
    if (RaceRewardTXT) StampRaceRewad();
}

void MenuManager::AdjustLaps(int step) {
    if (InRange(menuTracks, trackIndex)) {
        MenuTrack& t = menuTracks[static_cast<size_t>(trackIndex)];
        t.laps = std::clamp(t.laps + step, 1, 5);
    }
    UpdateUI();
    if (RaceRewardTXT) StampRaceRewad();
}

void MenuManager::AdjustReverse() {
    if (InRange(menuTracks, trackIndex)) {
        MenuTrack& t = menuTracks[static_cast<size_t>(trackIndex)];
        t.reverse = t.reverse == 0 ? 1 : 0;
    }
    UpdateUI();
}

void MenuManager::AdjustAiCount(int step) {
    if (InRange(menuTracks, trackIndex)) {
        MenuTrack& t = menuTracks[static_cast<size_t>(trackIndex)];
        // std::clamp needs a lower bound no greater than the upper one, so a negative maxOpponents
        // counts as 0 here.
        t.aiCount = std::clamp(t.aiCount + step, 0, std::max(0, maxOpponents));
    }
    UpdateUI();
    if (RaceRewardTXT) StampRaceRewad();
}

void MenuManager::AdjustAiDifficulty(int step) {
    aiDiffIndex = std::clamp(aiDiffIndex + step, 1, 3);
    if (InRange(menuTracks, trackIndex))
        menuTracks[static_cast<size_t>(trackIndex)].aiDifficulty =
            aiDiffIndex == 1 ? AiDifficulty::Easy : aiDiffIndex == 2 ? AiDifficulty::Medium : AiDifficulty::Hard;
    UpdateUI();
    if (RaceRewardTXT) StampRaceRewad();
}

// Estimates the prize: a base from the track reward, times difficulty 1 to 3, times pcMul, plus
// 500 a lap. With R 1000, Medium, 3 opponents, 3 laps, helpAmount 1 and pcMul 1 the base is 1000 *
// 3 / 2 = 1500, doubled to 3000, plus 1500 gives 4500. Drift uses R * 3 whatever the opponents, so
// the same settings give 6000 + 1500 = 7500.
int MenuManager::RewardPreview(int R, RaceType type, AiDifficulty difficulty, int opponents, int laps, int helpAmount,
                               float pcMul) {
    const int m = difficulty == AiDifficulty::Easy ? 1 : difficulty == AiDifficulty::Medium ? 2 : 3;
    // Stays 0 when helpAmount is -1, where the division below would be by zero; only the laps pay
    // then.
    int b = 0;
    if (type == RaceType::Drift) b = R * 3;
    else if (helpAmount + 1 != 0) b = R * opponents / (helpAmount + 1);
    const float v = pcMul * static_cast<float>(b * m) + static_cast<float>(laps * 500);
    return static_cast<int>(std::nearbyint(v));  // halves to the even neighbour
}

void MenuManager::StampRaceRewad() {
    if (!RaceRewardTXT || !InRange(menuTracks, trackIndex)) return;
    const MenuTrack& t = menuTracks[static_cast<size_t>(trackIndex)];
    if (!t.unlocked) {
        RaceRewardTXT->gameObject().SetActive(false);
        return;
    }
    RaceRewardTXT->gameObject().SetActive(true);
    const int R = trackIndex < static_cast<int>(RaceTracksReward.size()) ? RaceTracksReward[static_cast<size_t>(trackIndex)] : 0;
    const int v = RewardPreview(R, t.raceType, t.aiDifficulty, t.aiCount, t.laps, HelpAmount, PCmul);
    RaceRewardTXT->text = Line(117) + FormatN0(v, NumberCulture::Device()) + "$";
}

// ---- Launches

const std::string* MenuManager::FindRoomOf(const std::string& scene, const std::vector<std::string>& roomNames) {
    // The scene name alone would also match the rooms of a longer scene name ("City1" in "City11 | ...").
    const std::string prefix = scene + " | ";
    // The first match in list order wins. The result points into roomNames, so that list has to
    // outlive its use.
    for (const std::string& name : roomNames)
        if (name == scene || name.starts_with(prefix)) return &name;
    return nullptr;
}

// The scene comes first, followed by " | ", because FindRoomOf matches on just that prefix. An
// example is "City1 | Drift | 3 laps | Player7".
std::string MenuManager::RaceRoomName(const std::string& scene, const std::string& type, int laps, const std::string& player) {
    return scene + " | " + type + " | " + std::to_string(laps) + " laps | " + player;
}

namespace {
std::vector<std::string> ListedRoomNames() {
    std::vector<std::string> names;
    for (const RoomInfo& room : Network::RoomList()) names.push_back(room.Name());
    return names;
}
}  // namespace

// Makes its checks before touching anything, so a refused launch leaves the menu as it was.
void MenuManager::Play() {
    if (!InRange(menuTracks, trackIndex) || !InRange(menuVehicles, vehicleIndex)) return;
    const MenuTrack& t = menuTracks[static_cast<size_t>(trackIndex)];
    if (!t.unlocked) {
        Log::Warningf("The track \"{}\" is not owned: no race starts", t.name);
        return;
    }
    if (!World::HasScene(t.sceneName)) {
        Log::Errorf("The track \"{}\" names a scene \"{}\" that does not exist: no race starts", t.name, t.sceneName);
        return;
    }
    state = State::Loading;
    UpdateUI();
    Settings::SetInt(kSelectedTrack, trackIndex);
    Keys::Set(Keys::kPlayerVehicle, menuVehicles[static_cast<size_t>(vehicleIndex)].resourceName);
    // Written before the launch because OnlineLaunch builds the room name from the stored race
    // type and laps, not from the track.
    Keys::Set(Keys::kRaceType, t.raceType);
    Keys::Set(Keys::kAiDifficulty, t.aiDifficulty);
    Keys::Set(Keys::kOpponents, t.aiCount);
    Keys::Set(Keys::kLaps, t.laps);
    Keys::Set(Keys::kReverse, t.reverse);
    if (!OptionsScript || !OptionsScript->Multiplayer) {
        StartCoroutine(LoadScene());
        return;
    }
    StartCoroutine(OnlineLaunch(t.sceneName, true));
}

// Opens a scene without a race: no race settings are written, and the false passed to OnlineLaunch
// selects the generic loaders and the shorter room name.
void MenuManager::StartScene(const std::string& scene) {
    if (!World::HasScene(scene)) {
        Log::Errorf("No scene \"{}\" to open: the menu stays", scene);
        return;
    }
    if (!OptionsScript || !OptionsScript->Multiplayer) {
        StartCoroutine(LoadGenericScene(scene));
        return;
    }
    StartCoroutine(OnlineLaunch(scene, false));
}

void MenuManager::SetLoadingText(const std::string& text) {
    if (LoadingText) LoadingText->text = text;
}

// Tries for a room in up to three steps, reaching the lobby, joining a listed room of this scene,
// then creating one, and falls back to an offline load when that fails. Each step gets its own
// ConnectWait, so a launch can wait about three times that before the offline notice. scene is
// taken by value because the routine goes on after the caller's string may be gone.
Routine MenuManager::OnlineLaunch(std::string scene, bool race) {
    using Clock = std::chrono::steady_clock;
    const auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0f, ConnectWait)));
    state = State::Loading;
    UpdateUI();
    NetClient& net = Network::Client();
    // The room list connects on its first enabled frame and joins the lobby; until it lists
    // the rooms there is nothing to join, and a room created now would be refused.
    if (!net.InLobby()) SetLoadingText(kConnectingText);
    if (net.InRoom()) net.LeaveRoom();  // still in the last race's room: back to the lobby first
    auto deadline = Clock::now() + wait;
    // The client moves through its states over several frames, so each pass gives the push its
    // current state needs: connect when idle, ask for the lobby once connected. The loop ends as
    // soon as the lobby is reached.
    while (!net.InLobby() && Clock::now() < deadline) {
        if (net.State() == ClientState::Idle) RoomNames::ConnectIfIdle(net);
        else if (net.State() == ClientState::ConnectedToMaster) net.JoinLobby();
        co_await NextFrame();
    }
    bool inRoom = false;
    if (net.InLobby()) {
        const auto rooms = ListedRoomNames();
        const std::string* listed = FindRoomOf(scene, rooms);
        const std::string join = listed ? *listed : std::string();
        RoomOptions options;
        options.maxPlayers = kMaxRoomPlayers;
        const std::string create =
            race ? RaceRoomName(scene, Settings::GetString(Keys::kRaceType.name), Settings::GetInt(Keys::kLaps.name),
                                Keys::Get(Keys::kPlayerName))
                 : scene + " | " + Keys::Get(Keys::kPlayerName);
        // A listed room that has filled or closed meanwhile: a room of our own instead.
        for (int attempt = join.empty() ? 1 : 0; attempt < 2 && !inRoom; ++attempt) {
            // Attempt 0 joins the listed room and attempt 1 creates one; with nothing listed the
            // loop starts at 1. After a failed join it goes on only if the client can still take a
            // request.
            if (!net.InLobby() && !net.IsConnectedAndReady()) break;
            const bool sent = attempt == 0 ? net.JoinRoom(join) : net.CreateRoom(create, options);
            if (!sent) break;
            deadline = Clock::now() + wait;
            while (!net.InRoom() && net.State() == ClientState::Joining && Clock::now() < deadline) co_await NextFrame();
            inRoom = net.InRoom();
        }
    }
    if (inRoom) {
        SetLoadingText(kLoadingText);
        if (race) StartCoroutine(LoadSceneMultiplayer());
        else StartCoroutine(LoadGenericSceneMultiplayer(scene));
        co_return;
    }
    // Never an empty track: the race is run offline, against the computer drivers.
    Log::Warningf("The room service at {} did not answer within {} s: \"{}\" is offline", net.ServerAddress().empty() ? "(none)" : net.ServerAddress(),
                  ConnectWait, scene);
    fellBackOffline = true;
    if (OptionsScript) {
        if (OptionsScript->ShowAndJoin) OptionsScript->ShowAndJoin->SetEnabled(false);
        // While this stays false, Play and StartScene take the offline path directly.
        OptionsScript->Multiplayer = false;
    }
    if (net.State() != ClientState::Idle) net.Disconnect();
    Keys::Set(Keys::kMultiplayer, 0);
    SetLoadingText(kOfflineNotice);
    co_await WaitRealtime(OfflineNoticeSeconds);
    if (race) StartCoroutine(LoadScene());
    else StartCoroutine(LoadGenericScene(scene));
}

// Starts the network load directly and joins no room itself, unlike StartScene.
void MenuManager::StartARoom(const std::string& scene) {
    if (!World::HasScene(scene)) {
        Log::Errorf("No scene \"{}\" to open: the menu stays", scene);
        return;
    }
    StartCoroutine(LoadGenericSceneMultiplayer(scene));
}

// Common start of the four load routines. On false nothing has been changed here, and the caller
// must stop before it asks for the scene.
bool MenuManager::BeginLoad(const std::string& scene) {
    if (!World::HasScene(scene)) {
        Log::Errorf("No scene \"{}\" to load: the menu stays", scene);
        return false;
    }
    state = State::Loading;
    UpdateUI();
    if (auto* environment = GetComponent<ChangeEnvironment>()) environment->ChangeEnvironmentVoid(1);
    if (CamManager) {
        if (auto* move = CamManager->GetComponent<CameraMove>()) move->SetEnabled(true);
        // MenuCamera places itself in each LateUpdate while it has a target, so it is switched off
        // to leave the camera to CameraMove.
        CamManager->SetEnabled(false);
    }
    return true;
}

// Waits on the shared async, so the caller has to assign it first; a null one ends the wait at
// once.
Routine MenuManager::WaitForLoad() {
    ClearMemory();
    while (async && !async->isDone) co_await NextFrame();
}

Routine MenuManager::LoadScene() {
    const std::string scene = InRange(menuTracks, trackIndex) ? menuTracks[static_cast<size_t>(trackIndex)].sceneName : "";
    if (!BeginLoad(scene)) co_return;
    async = SceneManager::LoadSceneAsync(scene);
    co_await WaitForLoad();
}

// Follows the same course as LoadScene, but asks the network layer for the level. OnlineLaunch
// starts it only once it is in a room.
Routine MenuManager::LoadSceneMultiplayer() {
    const std::string scene = InRange(menuTracks, trackIndex) ? menuTracks[static_cast<size_t>(trackIndex)].sceneName : "";
    if (!BeginLoad(scene)) co_return;
    async = Network::LoadLevel(scene);
    co_await WaitForLoad();
}

// Keeps its own copy of the scene name, since StartScene only passes on a reference it received.
Routine MenuManager::LoadGenericScene(std::string scene) {
    if (!BeginLoad(scene)) co_return;
    async = SceneManager::LoadSceneAsync(scene);
    co_await WaitForLoad();
}

Routine MenuManager::LoadGenericSceneMultiplayer(std::string scene) {
    if (!BeginLoad(scene)) co_return;
    async = Network::LoadLevel(scene);
    co_await WaitForLoad();
}

}  // namespace Vrak

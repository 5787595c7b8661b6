/*
 * Carries a race invitation from the prompt to the scene change. ShowRaceMessage settles the kind,
 * fills the prompt, stops the car and holds its controls; Update turns keys into a press of the
 * matching accept button or a decline. The accept methods write the race's setup to stored keys
 * and end in Leave, which fades out and loads the scene, or declines when handed an empty name.
 * From then on leaving_ shuts out new prompts, keys and further accepts while the fade runs.
 */
#include "online/CarMeeting.h"

#include "common/Keys.h"
#include "common/OptionKeys.h"
#include "online/ChatSession.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/net/Network.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Format.h"
#include "platform/vehicle/VehicleController.h"
#include "race/Localization.h"
#include "race/PlayerControl.h"
#include "race/PlayerData.h"
#include "race/SoundManager.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {
constexpr int kMediumWins = 10, kHardWins = 30;
const Color kFeeTooHigh{1, 0.2f, 0.2f, 1};

// The size is deduced from the table, so a line added there joins the draw without a change here.
template <size_t N>
int DrawLine(const int (&lines)[N]) {
    return lines[Rand::Range(0, static_cast<int>(N))];
}

void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void CarMeeting::Start() {
    // Drawn once per start, so each prompt quotes the same fee; with an empty list FEE keeps its
    // value.
    if (!EnterFee.empty()) FEE = EnterFee[Rand::Range(0, static_cast<int>(EnterFee.size()))];
}

bool CarMeeting::Showing() const { return racePrompt && racePrompt->activeSelf(); }

bool CarMeeting::Online() const {
    // Asked afresh on each call; having no session counts as offline.
    const ChatSession* session = ChatSession::Of(Manager.get());
    return session && session->Multiplayer();
}

std::string CarMeeting::Line(int line) const {
    return LocalizationManager ? LocalizationManager->LocalizeString(line) : std::string();
}

// An empty list gives an empty string, which Leave takes as having no scene.
std::string CarMeeting::Draw(const std::vector<std::string>& list) const {
    return list.empty() ? std::string() : list[Rand::Range(0, static_cast<int>(list.size()))];
}

// Tested from the top down: 9 wins give Easy, 10 to 29 Medium, 30 or more Hard.
Vrak::AiDifficulty CarMeeting::DifficultyFor(int winnedRace) {
    if (winnedRace >= kHardWins) return Vrak::AiDifficulty::Hard;
    if (winnedRace >= kMediumWins) return Vrak::AiDifficulty::Medium;
    return Vrak::AiDifficulty::Easy;
}

std::string CarMeeting::FeeLine() const {
    // A zero or negative fee is worded as free.
    if (FEE > 0) return Line(kFeeLine) + FormatN0(FEE, NumberCulture::Device()) + " $";
    return Line(kFeeLine) + Line(kFreeLine);
}

void CarMeeting::ShowRaceMessage(Rigidbody* rigid, bool cover, bool SpecialEvent) {
    if (leaving_) return;
    if (Source && NotificationClip) {
        Source->clip = NotificationClip;
        Source->Play();
    }
    if (Settings::GetInt(Keys::kVibration.name, 1) == 1) Handheld::Vibrate();
    Show(racePanel, false);
    Show(racePrompt, true);
    kind_ = cover ? Kind::Cover : SpecialEvent ? Kind::SpecialEvent : Kind::StreetRace;
    Show(AcceptRaceButton, kind_ == Kind::StreetRace);
    Show(AcceptCoverButton, kind_ == Kind::Cover);
    Show(AcceptSpecialEventButton, kind_ == Kind::SpecialEvent);
    if (EntryFeeText) EntryFeeText->gameObject().SetActive(kind_ == Kind::SpecialEvent);
    const std::string& from = kind_ == Kind::StreetRace ? Draw(Names) : Draw(SponsorNames);
    if (MessageFromText) MessageFromText->text = Line(kFromLine) + from;
    const int message = kind_ == Kind::StreetRace ? DrawLine(kStreetLines)
                        : kind_ == Kind::Cover    ? DrawLine(kCoverLines)
                                                  : DrawLine(kSpecialLines);
    if (MessageText) MessageText->text = Line(message);
    if (kind_ == Kind::SpecialEvent && EntryFeeText) {
        EntryFeeText->text = FeeLine();
        // Red once the fee takes the whole balance; nothing in the scene turns it back.
        if (FEE >= Vrak::PlayerData::currency) EntryFeeText->color = kFeeTooHigh;
    }
    if (Online()) {
        Show(AllertUI, true);
        if (AllertText) AllertText->text = Line(kind_ == Kind::StreetRace ? kStreetNotice : kOfflineNotice);
    }
    // HoldCar works through Rigid, so it is set first. The speed is cleared as well, since letting
    // go of the inputs alone would leave the car rolling.
    Rigid = rigid;
    if (Rigid) Rigid->SetVelocity(Vec3(0));
    HoldCar(true);
}

void CarMeeting::HoldCar(bool hold) {
    // While the panel shows, the car's own keys (Escape pauses, Return respawns) rest, so a
    // key answers the invitation only; the car stands with its inputs let go.
    if (!Rigid) return;
    if (auto* control = Rigid->GetComponent<Vrak::PlayerControl>()) control->SetEnabled(!hold);
    if (hold)
        if (auto* car = Rigid->GetComponent<VehicleController>()) {
            car->gasInput = 0;
            car->steerInput = 0;
            car->boostInput = 0;
        }
}

Routine CarMeeting::GiveBackControl() {
    // A frame later, so the key that declined does not also pause the game.
    co_await NextFrame();
    // Tested again after the frame: a prompt opened in the meantime needs its hold kept.
    if (!Showing()) HoldCar(false);
}

void CarMeeting::Update() {
    if (!Showing() || leaving_) return;
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
        Input::GetKeyDown(KeyCode::JoystickButton0)) {
        const Ref<SceneObject>& accept = kind_ == Kind::StreetRace ? AcceptRaceButton
                                         : kind_ == Kind::Cover    ? AcceptCoverButton
                                                                   : AcceptSpecialEventButton;
        // A hidden button does not answer the key. After a refused fee the special event's button
        // is off, so Return does nothing and declining is what remains.
        if (accept && accept->activeInHierarchy())
            if (auto* button = accept->GetComponent<Button>()) button->Press();
    } else if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::JoystickButton1)) {
        DeclineRece();
    }
}

// Also the way out for Leave when it has no scene: the panels swap back at once, the controls
// follow a frame later.
void CarMeeting::DeclineRece() {
    Show(racePanel, true);
    Show(racePrompt, false);
    gameObject().world().SetTimeScale(1);
    if (Vrak::SoundManager::instance) Vrak::SoundManager::instance->SetVolume();
    StartCoroutine(GiveBackControl());
}

// Unlike DeclineRece this leaves the controls held, so the car stays put during the fade.
void CarMeeting::HidePanels() {
    Show(racePanel, false);
    Show(racePrompt, false);
}

void CarMeeting::AcceptRace() {
    if (leaving_) return;
    HidePanels();
    // The setup travels in stored keys, so it is written before Leave starts the change of scene.
    Keys::Set(Keys::kAiDifficulty, DifficultyFor(Keys::Get(Keys::kWinnedRace)));
    Keys::Set(Keys::kOpponents, 3);
    // The upper end is excluded: 1 to 3 laps.
    Keys::Set(Keys::kLaps, Rand::Range(1, 4));
    const Vrak::RaceType types[] = {Vrak::RaceType::Circuit, Vrak::RaceType::SpeedTrap, Vrak::RaceType::Checkpoints};
    Keys::Set(Keys::kRaceType, types[Rand::Range(0, 3)]);
    // Both are reset, or the values of an earlier special event would carry over into this race.
    Keys::Set(Keys::kEntryFee, 0);
    Keys::Set(Keys::kSER, 0);
    std::string target;
    if (Online()) {
        NetworkSystem::ClientOf(gameObject().world()).Disconnect();
        const std::string race = Scene.empty() ? Draw(RaceScenes) : Scene;
        // Online the race is not loaded directly: its name waits in the store and the transit
        // scene is loaded instead. The multiplayer key stays as it is, unlike in the other two
        // accepts.
        Settings::SetString("JumpToScene", race);
        target = std::string(kTransitScene);
    } else {
        target = Scene.empty() ? Draw(RaceScenes) : Scene;
    }
    Leave(target);
}

void CarMeeting::AcceptCover() {
    if (leaving_) return;
    HidePanels();
    Keys::Set(Keys::kAiDifficulty, DifficultyFor(Keys::Get(Keys::kWinnedRace)));
    // A run without opponents: one lap of checkpoints, marked by the cover key.
    Keys::Set(Keys::kOpponents, 0);
    Keys::Set(Keys::kLaps, 1);
    Keys::Set(Keys::kRaceType, Vrak::RaceType::Checkpoints);
    Keys::Set(Keys::kCoverRace, 1);
    Keys::Set(Keys::kEntryFee, 0);
    Keys::Set(Keys::kSER, 0);
    if (Online()) {
        // Raced offline: the switch first, so nothing that follows comes up online.
        Keys::Set(Keys::kMultiplayer, 0);
        NetworkSystem::ClientOf(gameObject().world()).Disconnect();
    }
    Leave(Draw(SpecialraceScenes));
}

// A fee equal to the balance is accepted: 500 out of 500 leaves 0, although the prompt showed it
// in red.
void CarMeeting::AcceptSpecialEvent() {
    if (leaving_) return;
    // A fee above the balance is refused rather than leaving the wallet below zero.
    if (FEE > Vrak::PlayerData::currency) {
        if (MessageText) MessageText->text = Line(kNotEnoughMoneyLine);
        Show(AcceptSpecialEventButton, false);
        Log::Infof("The special event's fee {} is more than the balance {}: not accepted", FEE, Vrak::PlayerData::currency);
        return;
    }
    HidePanels();
    Keys::Set(Keys::kAiDifficulty, Vrak::AiDifficulty::Hard);
    Keys::Set(Keys::kOpponents, 3);
    // 3 to 5 laps, as the upper end is excluded.
    Keys::Set(Keys::kLaps, Rand::Range(3, 6));
    const Vrak::RaceType types[] = {Vrak::RaceType::Circuit, Vrak::RaceType::LapKnockout, Vrak::RaceType::Elimination};
    Keys::Set(Keys::kRaceType, types[Rand::Range(0, 3)]);
    // The fee comes off the stored balance, which is then read back so the copy in memory agrees:
    // 2000 less a fee of 500 leaves 1500 in both.
    Keys::Set(Keys::kCurrency, Keys::Get(Keys::kCurrency) - FEE);
    Vrak::PlayerData::currency = Keys::Get(Keys::kCurrency);
    Keys::Set(Keys::kEntryFee, FEE);
    Keys::Set(Keys::kSER, 1);
    if (Online()) {
        // Switched offline before disconnecting, in the same order as for the cover race.
        Keys::Set(Keys::kMultiplayer, 0);
        NetworkSystem::ClientOf(gameObject().world()).Disconnect();
    }
    Leave(Draw(SpecialraceScenes));
}

void CarMeeting::Leave(std::string scene) {
    if (scene.empty()) {
        Log::Warning("The car meet has no race scene to go to: the invitation is dropped");
        DeclineRece();
        return;
    }
    leaving_ = true;
    // Copied here because the move into the coroutine below gives the string away.
    leavingFor_ = scene;
    Log::Infof("Car meet accepted: on to {}", scene);
    StartCoroutine(ScreenFadeIn(fadeSpeed * 2, std::move(scene)));
}

// The name is taken by value: the coroutine runs on for frames after Leave has returned, when a
// reference to its string would dangle.
Routine CarMeeting::ScreenFadeIn(float speed, std::string scene) {
    if (screenFade) {
        Color c = screenFade->color;
        c.a = 0;
        screenFade->color = c;
        screenFade->gameObject().SetActive(true);
        // Alpha climbs from 0 to 1, so a speed of 2 takes about half a second. The image is tested
        // each frame in case it goes away; without one the scene loads at once.
        while (screenFade && screenFade->color.a < 1) {
            Color now = screenFade->color;
            now.a += Time::deltaTime() * speed;
            screenFade->color = now;
            co_await NextFrame();
        }
    }
    SceneManager::LoadScene(scene);
}

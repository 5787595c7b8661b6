/*
 * Start copies the saved unlock flags and best scores into the track list, and Update redraws the
 * shown track from that list every frame. The button methods therefore only change the index, the
 * list or the store and leave most of the drawing to the next Update. Shown is the shared bounds
 * check between TrackSelected and the list.
 */
#include "menus/RaceSelection.h"

#include "garage/OlderWallet.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;

namespace Vrak {

namespace {
// Both keys are built from the list position: track 2 is saved under "2TrackUnlocked" and
// "2TrackScore". Reordering the list would hand purchases and scores to other tracks.
std::string UnlockedKey(int index) { return std::to_string(index) + "TrackUnlocked"; }
std::string ScoreKey(int index) { return std::to_string(index) + "TrackScore"; }
}  // namespace

// Null for an empty list or an index outside it, so callers must test it. The pointer leads into
// the vector and dies when that is resized.
RaceSelection::Tracks* RaceSelection::Shown() {
    if (TrackSelected < 0 || TrackSelected >= static_cast<int>(track.size())) return nullptr;
    return &track[static_cast<size_t>(TrackSelected)];
}

void RaceSelection::Start() {
    TotalTrack = static_cast<int>(track.size());
    if (const Tracks* t = Shown()) {
        if (TrackName) TrackName->text = t->name;
        if (TrackPrice) TrackPrice->text = std::to_string(t->price) + " $";
    }
    AuSource = GetComponent<AudioSource>();
    Load();
}

void RaceSelection::Load() {
    for (size_t i = 0; i < track.size(); ++i) {
        // Only a stored 1 unlocks; a missing key reads as 0 and overrides an unlocked flag set in
        // the scene's data.
        track[i].unlocked = Settings::GetInt(UnlockedKey(static_cast<int>(i)), 0) == 1;
        track[i].BestScore = Settings::GetInt(ScoreKey(static_cast<int>(i)), 0);
    }
}

void RaceSelection::Update() {
    Money = OlderWallet::Balance();
    if (MoneyText) MoneyText->text = std::to_string(Money) + " $";
    if (const Tracks* t = Shown()) {
        if (TrackName) TrackName->text = t->name;
        if (TrackImage) TrackImage->sprite = t->image;
        if (BestScoreText) BestScoreText->text = std::to_string(t->BestScore);
        if (StateText) StateText->text = t->unlocked ? "Unloked" : "Locked";
        if (TrackPrice) TrackPrice->text = t->unlocked ? std::string() : std::to_string(t->price) + " $";
        Older::Show(Buy, !t->unlocked);
        Older::Show(Select, t->unlocked);
    }
    // The keys are read after the drawing, so a page turned here appears on the next frame.
    if (Input::GetKeyDown(KeyCode::LeftArrow)) Previous();
    if (Input::GetKeyDown(KeyCode::RightArrow)) Next();
}

void RaceSelection::Previous() {
    Older::Play(AuSource, ButtonSound);
    TrackSelected = Older::Wrap(TrackSelected - 1, static_cast<int>(track.size()));
}

void RaceSelection::Next() {
    Older::Play(AuSource, ButtonSound);
    TrackSelected = Older::Wrap(TrackSelected + 1, static_cast<int>(track.size()));
}

void RaceSelection::BuyFunc() {
    Tracks* t = Shown();
    if (!t || t->unlocked) return;  // nothing to sell, or sold already
    // Payment comes before any change, so a refusal leaves both the flag and the store as they
    // were.
    if (!OlderWallet::TryPay(t->price)) {
        Older::Show(NotMoney, true);
        Older::Play(AuSource, NotMoneySound);
        return;
    }
    Money = OlderWallet::Balance();
    // Update and SelectFunc go by the flag in memory, Load by the stored one, so both are written.
    t->unlocked = true;
    Settings::SetInt(UnlockedKey(TrackSelected), 1);
    Older::Show(Buy, false);
    Older::Show(Select, true);
    Older::Play(AuSource, BuySound);
}

void RaceSelection::SelectFunc() {
    const Tracks* t = Shown();
    if (!t) return;
    // Only a bought track is raced, and only one whose scene exists.
    if (!t->unlocked) return;
    if (!World::HasScene(t->SceneName)) {
        Log::Warningf("The track \"{}\" names the scene \"{}\", which does not exist", t->name, t->SceneName);
        return;
    }
    World::Current().LoadScene(t->SceneName);
}

void RaceSelection::Back() {
    Older::Play(AuSource, ButtonSound);
    if (Blur) Blur->SetEnabled(false);
}

void RaceSelection::ActivateBlur() {
    Older::Play(AuSource, ButtonSound);
    if (Blur) Blur->SetEnabled(true);
}

}  // namespace Vrak

/*
 * Loads the display options and the player name from the settings store, shows them, and writes
 * each change back at once. The handlers for resolution, full screen, quality and bloom share one
 * order: play the sound, change the value, store it, pass it on to the screen or quality settings
 * where there is such a call, then refresh the texts. Start only loads and shows; those calls are
 * made on a press.
 */
#include "menus/Options.h"

#include "garage/OlderWallet.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screen.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;

namespace Vrak {

namespace {
constexpr const char* kResolutionKey = "Resolution";
constexpr const char* kQualityKey = "Quality";
constexpr const char* kFullScreenKey = "FullScreen";
constexpr const char* kBloomKey = "Bloom";
// The spelling is part of the saved data: under another key, names already stored would no longer
// be found.
constexpr const char* kNameKey = "PLayerName";

struct Size {
    int width, height;
    const char* name;
};
// The store holds an index into this table, so reordering the rows changes what a saved number
// means: 2 is 1280x720 now.
constexpr Size kSizes[Options::kResolutions] = {{640, 480, "640x480"}, {800, 600, "800x600"}, {1280, 720, "1280x720"}};
constexpr const char* kQualityNames[Options::kQualities] = {"Fastest", "Simple", "Good", "Beautiful", "Fantastic"};

// 0 and 1 set the flag; any other stored value keeps what it was.
void ReadFlag(const char* key, bool& flag) {
    // A missing key reads as 0 and therefore turns the flag off, whatever the member held before.
    const int v = Settings::GetInt(key, 0);
    if (v == 0) flag = false;
    else if (v == 1) flag = true;
}
const char* Shown(bool flag) { return flag ? "True" : "False"; }
}  // namespace

std::string Options::ResolutionName(int index) {
    // Start takes the stored index unchecked, so the range is tested here: a saved 3 shows an
    // empty text.
    return index >= 0 && index < kResolutions ? kSizes[index].name : "";
}

std::string Options::QualityName(int index) { return index >= 0 && index < kQualities ? kQualityNames[index] : ""; }

void Options::Start() {
    AuSource = GetComponent<AudioSource>();
    ResolutionSelected = Settings::GetInt(kResolutionKey, 0);
    QualitySelected = Settings::GetInt(kQualityKey, 0);
    ReadFlag(kFullScreenKey, FullScreen);
    ReadFlag(kBloomKey, Bloom);
    PlayerName = Settings::GetString(kNameKey, "");
    // Filling the field with the loaded name also keeps the first Update from storing the field's
    // earlier text over it.
    if (PlayerNameInput) PlayerNameInput->SetTextWithoutNotify(PlayerName);
    ShowValues();
}

void Options::ShowValues() {
    if (ResolutionOutput) ResolutionOutput->text = ResolutionName(ResolutionSelected);
    if (FullScreenOutput) FullScreenOutput->text = Shown(FullScreen);
    if (QualityOutput) QualityOutput->text = QualityName(QualitySelected);
    if (BloomOutput) BloomOutput->text = Shown(Bloom);
}

void Options::Update() {
    // The name is stored when it has changed, not on every frame.
    if (PlayerNameInput && PlayerNameInput->text() != PlayerName) {
        PlayerName = PlayerNameInput->text();
        Settings::SetString(kNameKey, PlayerName);
    }
}

void Options::ApplyResolution() {
    if (ResolutionSelected < 0 || ResolutionSelected >= kResolutions) return;
    const Size& s = kSizes[ResolutionSelected];
    // The current full-screen flag goes along, so choosing a size asks for the same window mode.
    Screen::SetResolution(s.width, s.height, FullScreen);
}

void Options::StepResolution(int by) {
    Older::Play(AuSource, ButtonSound);
    // The index moves first because the store, ApplyResolution and ShowValues all read the new
    // value.
    ResolutionSelected = Older::Wrap(ResolutionSelected + by, kResolutions);
    Settings::SetInt(kResolutionKey, ResolutionSelected);
    ApplyResolution();
    ShowValues();
}

void Options::NextResolution() { StepResolution(1); }

void Options::PreviousResolution() { StepResolution(-1); }

void Options::ChangeFullScreen() {
    Older::Play(AuSource, ButtonSound);
    FullScreen = !FullScreen;
    Settings::SetInt(kFullScreenKey, FullScreen ? 1 : 0);
    Screen::SetFullScreen(FullScreen);
    ShowValues();
}

void Options::StepQuality(int by) {
    Older::Play(AuSource, ButtonSound);
    QualitySelected = Older::Wrap(QualitySelected + by, kQualities);
    Settings::SetInt(kQualityKey, QualitySelected);
    QualitySettings::SetQualityLevel(QualitySelected);
    ShowValues();
}

void Options::NextQuality() { StepQuality(1); }

void Options::PreviousQuality() { StepQuality(-1); }

void Options::ChangeBloom() {
    Older::Play(AuSource, ButtonSound);
    Bloom = !Bloom;
    Settings::SetInt(kBloomKey, Bloom ? 1 : 0);
    ShowValues();
}

void Options::OpenOptions() {
    Older::Play(AuSource, ButtonSound);
    // The blur stays on until BackVoid turns it off.
    if (Blur) Blur->SetEnabled(true);
}

void Options::BackVoid() {
    Older::Play(AuSource, Back);
    if (Blur) Blur->SetEnabled(false);
}

}  // namespace Vrak

/*
 * Loads the stored options into the component's fields, shows them on the controls and puts them
 * into effect. Start settles the native size and render factor, reads the remaining keys, decides
 * between online and offline, and ends in ChangeValue, the shared refresh. Button handlers change
 * a field, store it and refresh again, while the three sliders leave storing to Save. The quality
 * level follows a little later through QualityRoutine, which reads it back from the store.
 */
#include "menus/OptionsForAndroid.h"

#include <algorithm>
#include <cmath>

#include "common/OptionKeys.h"
#include "menus/LeaderBoard.h"
#include "menus/MenuManager.h"
#include "online/ShowAndJoinRoom.h"
#include "platform/net/Network.h"
#include "platform/net/Reachability.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screen.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/CameraLoadOptions.h"

namespace Vrak {

namespace {
constexpr int kDefaultWidth = 1280;  // the first run renders no wider than this
constexpr float kQualityWait = 0.1f;

const char* kContrastNames[] = {"Off", "Low", "High"};
const char* kParticleNames[] = {"Off", "Low", "Medium", "High"};
const char* kQualityNames[] = {"Low", "Medium", "High", "Extreme"};

// Steps a choice round in a ring, with highest included: for highest 2, 3 becomes 0 and -1 becomes
// 2. A stored 7 lands on 0 after one step either way.
int Wrap(int value, int highest) { return value > highest ? 0 : value < 0 ? highest : value; }
void SetLabel(const Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}
template <size_t N>
std::string Name(const char* (&names)[N], int i) {
    return i >= 0 && i < static_cast<int>(N) ? names[i] : "";
}
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
template <typename T>
void Enable(const Ref<T>& c, bool on) {
    if (c) c->SetEnabled(on);
}
// A stored factor outside the slider (or not a number) is pulled into it.
float ClampFactor(float f) {
    // This test comes first because comparisons with NaN are false, so std::clamp would pass NaN
    // through unchanged. Infinity also becomes 1. Finite values are pulled to the nearer end: 0.1
    // gives 0.25 and 3 gives 1.
    if (!std::isfinite(f)) return 1;
    return std::clamp(f, OptionsForAndroid::kMinResFactor, OptionsForAndroid::kMaxResFactor);
}
}  // namespace

void OptionsForAndroid::BindMethods(MethodTable<OptionsForAndroid>& t) {
    t.Bind("ChangeBloom", &OptionsForAndroid::ChangeBloom);
    t.Bind("ChangeSSAO", &OptionsForAndroid::ChangeSSAO);
    t.Bind("ChangeMotionBlur", &OptionsForAndroid::ChangeMotionBlur);
    t.Bind("ChangeAntialiasing", &OptionsForAndroid::ChangeAntialiasing);
    t.Bind("ChangeFilters", &OptionsForAndroid::ChangeFilters);
    t.Bind("ChangeDashBaord", &OptionsForAndroid::ChangeDashBaord);
    t.Bind("ChangeSkid", &OptionsForAndroid::ChangeSkid);
    t.Bind("ChangeVoiceChat", &OptionsForAndroid::ChangeVoiceChat);
    t.Bind("ChangeRacerName", &OptionsForAndroid::ChangeRacerName);
    t.Bind("ChangeGyro", &OptionsForAndroid::ChangeGyro);
    t.Bind("ChangeFog", &OptionsForAndroid::ChangeFog);
    t.Bind("ChangeReflection", &OptionsForAndroid::ChangeReflection);
    t.Bind("ChangeFullScreen", &OptionsForAndroid::ChangeFullScreen);
    t.Bind("ChangeAutoMultiplayer", &OptionsForAndroid::ChangeAutoMultiplayer);
    t.Bind("ChangeContrastUP", &OptionsForAndroid::ChangeContrastUP);
    t.Bind("ChangeContrastDown", &OptionsForAndroid::ChangeContrastDown);
    t.Bind("IncreaseParticles", &OptionsForAndroid::IncreaseParticles);
    t.Bind("DecreaseParticles", &OptionsForAndroid::DecreaseParticles);
    t.Bind("NextQUality", &OptionsForAndroid::NextQUality);
    t.Bind("PreviousQUality", &OptionsForAndroid::PreviousQUality);
    t.Bind("SaveQuality", &OptionsForAndroid::SaveQuality);
    t.Bind("LoadQualityUI", &OptionsForAndroid::LoadQualityUI);
    t.Bind("ChangeVibration", &OptionsForAndroid::ChangeVibration);
    t.Bind("ChangeArrowHelper", &OptionsForAndroid::ChangeArrowHelper);
    t.Bind("SelectHelper", &OptionsForAndroid::SelectHelper);
    t.Bind("SetAlphaUI", &OptionsForAndroid::SetAlphaUI);
    t.Bind("SetRendDist", &OptionsForAndroid::SetRendDist);
    t.Bind("SetResFactor", &OptionsForAndroid::SetResFactor);
    t.Bind("Save", &OptionsForAndroid::Save);
    t.Bind("SetMenuOption", &OptionsForAndroid::SetMenuOption);
    t.Bind("TryLogIn", &OptionsForAndroid::TryLogIn);
}

int OptionsForAndroid::StoredHelpValue() { return std::clamp(Keys::Get(Keys::kHelpValue), 0, kHighestHelp); }

int OptionsForAndroid::BadgeFor(int reputation) {
    // The thresholds ascend and are inclusive, and the badge is the number of them reached.
    // Reputation 0 passes -6000, -1500 and 0 and gives 3; -7000 passes none and gives 0; 100000
    // passes all eight and gives 8. Another threshold needs another entry in reps.
    constexpr int thresholds[] = {-6000, -1500, 0, 1500, 6000, 20000, 50000, 100000};
    int badge = 0;
    for (int t : thresholds)
        if (reputation >= t) ++badge;
    return badge;
}

// Both axes take the same factor and are rounded to the nearest pixel, so the native proportions
// hold closely: 0.5 of 1920 x 1080 is 960 x 540. The floor of 1 also covers a native size of zero.
void OptionsForAndroid::RenderSize(float factor, int nativeX, int nativeY, int& width, int& height) {
    width = std::max(1, static_cast<int>(std::lround(factor * static_cast<float>(nativeX))));
    height = std::max(1, static_cast<int>(std::lround(factor * static_cast<float>(nativeY))));
}

void OptionsForAndroid::Start() {
    ResFactor = ClampFactor(Keys::Get(Keys::kResFactor));
    // The native size is recorded once, before ApplyResolution changes the screen. Later visits
    // read it back, so the factor is applied to the same base and not to a size that an earlier
    // visit had already reduced.
    if (Settings::HasKey(Keys::kNativeX.name)) {
        Log::Info("Loaded Native Resolution");
        ResolutionX = Keys::Get(Keys::kNativeX);
        ResolutionY = Keys::Get(Keys::kNativeY);
    } else {
        Keys::Set(Keys::kNativeX, Screen::width());
        Keys::Set(Keys::kNativeY, Screen::height());
        ResolutionX = Keys::Get(Keys::kNativeX);
        ResolutionY = Keys::Get(Keys::kNativeY);
        Log::Infof("Saved Native Resolution: {}x{}", ResolutionX, ResolutionY);
        // A 1920 x 1080 screen gives 1280 / 1920, about 0.667, and so renders at 1280 x 720. At a
        // width of 1280 or less f is at least 1 and the stored factor stays. The max keeps a width
        // of 0 from dividing by zero.
        const float f = static_cast<float>(kDefaultWidth) / static_cast<float>(std::max(1, ResolutionX));
        if (f < 1) {
            ResFactor = ClampFactor(f);
            Keys::Set(Keys::kResFactor, ResFactor);
            Log::Infof("Setted as default Resfactor: {}", ResFactor);
        }
    }
    HasSavedNativeResolution = true;
    ApplyResolution();

    Bloom = Keys::Get(Keys::kBloom) != 0;
    RendDist = Keys::Get(Keys::kRendDist);
    Contrast = Keys::Get(Keys::kContrast);
    MotionBlur = Keys::Get(Keys::kMotionBlur) != 0;
    Antialiasing = Keys::Get(Keys::kAntialiasing) != 0;
    SkidMarks = Keys::Get(Keys::kSkid) != 0;
    SSAO = Keys::Get(Keys::kSSAO) != 0;
    DashBoard = Keys::Get(Keys::kDashBoard) != 0;
    UIalpha = Keys::Get(Keys::kAlphaUI);
    Particles = Keys::Get(Keys::kParticles);
    // Vibration, Arrow and Fog are on for exactly 1, while the other switches take a nonzero value
    // as on. The handlers write 0 or 1, for which both tests agree.
    Vibration = Keys::Get(Keys::kVibration) == 1;
    Arrow = Keys::Get(Keys::kArrowHelper) == 1;
    helpValue = StoredHelpValue();
    Gyro = Keys::Get(Keys::kGyro) != 0;
    Fog = Keys::Get(Keys::kFog) == 1;
    Reflection = Keys::Get(Keys::kReflection) != 0;
    VoiceChat = Keys::Get(Keys::kVoice) != 0;
    AutoMultiplayer = Keys::Get(Keys::kAutoMultiplayer) != 0;
    RacerName = Keys::Get(Keys::kRacerName) != 0;
    FullScreen = Keys::Get(Keys::kFullScreen) != 0;

    CheckInternetConnectionVOID();
    Filters = Keys::Get(Keys::kFilters) != 0;
    ChangeValue();

    if (RepImage) {
        const int badge = BadgeFor(Keys::Get(Keys::kReputation));
        RepImage->sprite = reps[static_cast<size_t>(badge)];
    }
}

void OptionsForAndroid::ApplyResolution() {
    int width = 0, height = 0;
    RenderSize(ResFactor, ResolutionX, ResolutionY, width, height);
    Screen::SetResolution(width, height, Screen::fullScreen());
    Log::Infof("Setted resolution: {} x {}", width, height);
}

// Goes online when the player allows it and the room service is reachable; otherwise takes the
// offline path. Both paths set the stored key, the field, the icon's colour and the same five
// objects, so an addition to one needs its counterpart in the other.
void OptionsForAndroid::CheckInternetConnectionVOID() {
    const bool reachable = Network::RoomServiceReachability() != NetworkReachability::NotReachable;
    if (AutoMultiplayer && reachable) {
        Keys::Set(Keys::kMultiplayer, 1);
        Multiplayer = true;
        if (World) World->color = YesInternetColor;
        Show(MultiplayerRaceButtons, true);
        Show(MultiplayerAllert, true);
        Enable(ShowAndJoin, true);
        Enable(leaderBoard, true);
        Enable(DLeaderBoard, true);
        return;
    }
    // Disconnects when the player has switched multiplayer off during an online visit. It must
    // come before Multiplayer is cleared, since the old value tells whether there was an online
    // state to leave; a lost network alone doesn't trigger it.
    if (!AutoMultiplayer && Multiplayer) Network::Disconnect();
    Keys::Set(Keys::kMultiplayer, 0);
    Multiplayer = false;
    if (World) World->color = NoInternetColor;
    Show(MultiplayerAllert, false);
    Show(MultiplayerRaceButtons, false);
    Enable(ShowAndJoin, false);
    Enable(leaderBoard, false);
    Enable(DLeaderBoard, false);
}

void OptionsForAndroid::ChangeValue() {
    // The setters without notification keep this refresh from calling the handlers again:
    // SetResFactor calls ChangeValue, which sets the very slider that reports to it.
    if (ResFactorSlider) ResFactorSlider->SetValueWithoutNotify(ResFactor);
    if (RendDistSlider) RendDistSlider->SetValueWithoutNotify(RendDist);
    if (UIalphaSlider) UIalphaSlider->SetValueWithoutNotify(UIalpha);
    SetLabel(BloomOutput, OnOff(Bloom));
    SetLabel(ContrastOutput, Name(kContrastNames, Contrast));
    SetLabel(SSAOOutput, OnOff(SSAO));
    SetLabel(MotionBlurOutput, OnOff(MotionBlur));
    SetLabel(AntialiasingOutput, OnOff(Antialiasing));
    SetLabel(SkidMarksOutput, OnOff(SkidMarks));
    SetLabel(ParticlesOutput, Name(kParticleNames, Particles));
    SetLabel(DashBoardOutput, OnOff(DashBoard));
    SetLabel(AutoMultiplayerText, OnOff(AutoMultiplayer));
    SetLabel(VoiceChatTXT, OnOff(VoiceChat));
    SetLabel(RacerNameTxt, OnOff(RacerName));
    SetLabel(GyroOut, OnOff(Gyro));
    SetLabel(FogOutput, OnOff(Fog));
    SetLabel(ReflectionOutput, OnOff(Reflection));
    SetLabel(FiltersOutput, OnOff(Filters));

    VehicleSettings& vehicles = VehicleSettings::Instance();
    vehicles.useSkidmarks = SkidMarks;
    vehicles.useParticles = Particles > 0;

    if (HelpDrop) HelpDrop->SetValueWithoutNotify(helpValue);
    if (ArrowToggle) ArrowToggle->SetIsOnWithoutNotify(Arrow);
    if (toggle) toggle->SetIsOnWithoutNotify(Vibration);
    Show(FilterImage, Filters);

    // Each refresh starts a routine of its own, so quick presses leave several running. They agree
    // in the end because each reads the stored level when it wakes.
    StartCoroutine(QualityRoutine());
    if (loadOptions) loadOptions->MenuImageEffects();
    if (auto* hub = GetComponent<MenuManager>()) hub->HelpAmount = helpValue;
}

Routine OptionsForAndroid::QualityRoutine() {
    co_await Wait(kQualityWait);
    // Taking the level from the store is why the handlers must write the key before they refresh;
    // otherwise this line would put the old level back.
    qualityLevelSelected = Keys::Get(Keys::kQualityLevel);
    if (qualityLevelSelected >= 0 && qualityLevelSelected <= 2) SetLabel(QualityText, kQualityNames[qualityLevelSelected]);
    co_await Wait(kQualityWait);
    // A stored level outside the three the screen offers applies nothing.
    if (qualityLevelSelected >= 0 && qualityLevelSelected <= 2) QualitySettings::SetQualityLevel(qualityLevelSelected);
}

// Stores first and refreshes second, so code that reads the key during the refresh finds the new
// value. The caller must pass the field and the key that belong together, as nothing here ties
// them.
void OptionsForAndroid::Flip(bool& value, const Keys::Key<int>& key) {
    value = !value;
    Keys::Set(key, value ? 1 : 0);
    ChangeValue();
}

void OptionsForAndroid::ChangeBloom() { Flip(Bloom, Keys::kBloom); }
void OptionsForAndroid::ChangeSSAO() { Flip(SSAO, Keys::kSSAO); }
void OptionsForAndroid::ChangeMotionBlur() { Flip(MotionBlur, Keys::kMotionBlur); }
void OptionsForAndroid::ChangeAntialiasing() { Flip(Antialiasing, Keys::kAntialiasing); }
void OptionsForAndroid::ChangeFilters() { Flip(Filters, Keys::kFilters); }
void OptionsForAndroid::ChangeDashBaord() { Flip(DashBoard, Keys::kDashBoard); }
void OptionsForAndroid::ChangeSkid() { Flip(SkidMarks, Keys::kSkid); }
void OptionsForAndroid::ChangeVoiceChat() { Flip(VoiceChat, Keys::kVoice); }
void OptionsForAndroid::ChangeRacerName() { Flip(RacerName, Keys::kRacerName); }
void OptionsForAndroid::ChangeGyro() { Flip(Gyro, Keys::kGyro); }
void OptionsForAndroid::ChangeFog() { Flip(Fog, Keys::kFog); }
void OptionsForAndroid::ChangeReflection() { Flip(Reflection, Keys::kReflection); }
void OptionsForAndroid::ChangeFullScreen() { Flip(FullScreen, Keys::kFullScreen); }

// Does the work of Flip with the connection check in between, after the new choice is set, so the
// race buttons and the icon change at once.
void OptionsForAndroid::ChangeAutoMultiplayer() {
    AutoMultiplayer = !AutoMultiplayer;
    Keys::Set(Keys::kAutoMultiplayer, AutoMultiplayer ? 1 : 0);
    CheckInternetConnectionVOID();
    ChangeValue();
}

void OptionsForAndroid::ChangeContrastUP() {
    Contrast = Wrap(Contrast + 1, 2);
    Keys::Set(Keys::kContrast, Contrast);
    ChangeValue();
}
void OptionsForAndroid::ChangeContrastDown() {
    Contrast = Wrap(Contrast - 1, 2);
    Keys::Set(Keys::kContrast, Contrast);
    ChangeValue();
}
void OptionsForAndroid::IncreaseParticles() {
    Particles = Wrap(Particles + 1, 3);
    Keys::Set(Keys::kParticles, Particles);
    ChangeValue();
}
void OptionsForAndroid::DecreaseParticles() {
    Particles = Wrap(Particles - 1, 3);
    Keys::Set(Keys::kParticles, Particles);
    ChangeValue();
}
// Wraps at 2, so the step from High goes to Low and not to the fourth name.
void OptionsForAndroid::NextQUality() {
    qualityLevelSelected = Wrap(qualityLevelSelected + 1, 2);
    Keys::Set(Keys::kQualityLevel, qualityLevelSelected);
    ChangeValue();
}
void OptionsForAndroid::PreviousQUality() {
    qualityLevelSelected = Wrap(qualityLevelSelected - 1, 2);
    Keys::Set(Keys::kQualityLevel, qualityLevelSelected);
    ChangeValue();
}
void OptionsForAndroid::SaveQuality() { Keys::Set(Keys::kQualityLevel, qualityLevelSelected); }
void OptionsForAndroid::LoadQualityUI() { SetLabel(QualityText, Name(kQualityNames, Keys::Get(Keys::kQualityLevel))); }

void OptionsForAndroid::ChangeVibration(bool on) {
    Vibration = on;
    Keys::Set(Keys::kVibration, on ? 1 : 0);
}
void OptionsForAndroid::ChangeArrowHelper(bool on) {
    Arrow = on;
    Keys::Set(Keys::kArrowHelper, on ? 1 : 0);
}

void OptionsForAndroid::SelectHelper(int index) {
    helpValue = std::clamp(index, 0, kHighestHelp);
    Keys::Set(Keys::kHelpValue, helpValue);
    ChangeValue();
    if (auto* hub = GetComponent<MenuManager>()) hub->HelpAmount = helpValue;
}

// Changes the field and the display; the key is written by Save. Without it the next Start reads
// the earlier value.
void OptionsForAndroid::SetAlphaUI(float value) {
    UIalpha = value;
    ChangeValue();
}
void OptionsForAndroid::SetRendDist(float value) {
    RendDist = value;
    ChangeValue();
}
// Takes effect on the screen at once, but it too is stored by Save. The factor is clamped before
// it is used, and the refresh puts the slider on the clamped value.
void OptionsForAndroid::SetResFactor(float factor) {
    ResFactor = ClampFactor(factor);
    ChangeValue();
    ApplyResolution();
}

void OptionsForAndroid::Save() {
    Keys::Set(Keys::kAlphaUI, UIalpha);
    Keys::Set(Keys::kResFactor, ResFactor);
    Keys::Set(Keys::kRendDist, RendDist);
}

// Hides the tabs before showing one, so the previous tab doesn't stay open. An index outside the
// list, such as -1, leaves them hidden.
void OptionsForAndroid::SetMenuOption(int i) {
    for (const auto& tab : Menus) Show(tab, false);
    if (i >= 0 && i < static_cast<int>(Menus.size())) Show(Menus[static_cast<size_t>(i)], true);
}

}  // namespace Vrak

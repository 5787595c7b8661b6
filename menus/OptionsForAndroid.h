#pragma once
// The settings screen of the main menu, on the hub's object. Every visit it reads the
// options, applies the render resolution and quality level, sets the vehicle settings'
// switches, previews the image effects and decides whether the visit is online.
#include <array>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "common/Platform.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "social/profile/PellumSolution.h"

class ShowAndJoinRoom;
class CameraLoadOptions;

namespace Vrak {

class LeaderBoard;

class OptionsForAndroid : public Component {
public:
    Ref<CameraLoadOptions> loadOptions;
    float RendDist = 1300;
    Ref<Slider> RendDistSlider;
    bool Bloom = true;
    Ref<Text> BloomOutput;
    int Contrast = 1;
    Ref<Text> ContrastOutput;
    bool SSAO = false;
    Ref<Text> SSAOOutput;
    bool MotionBlur = false;
    Ref<Text> MotionBlurOutput;
    bool Antialiasing = false;
    Ref<Text> AntialiasingOutput;
    bool SkidMarks = false;
    Ref<Text> SkidMarksOutput;
    int Particles = 1;
    Ref<Text> ParticlesOutput;
    Ref<Toggle> toggle;
    bool Vibration = false;
    int qualityLevelSelected = 1;
    Ref<Text> QualityText;
    bool DashBoard = true;
    Ref<Text> DashBoardOutput;
    float UIalpha = 0.8f;
    Ref<Slider> UIalphaSlider;
    bool Arrow = false;
    Ref<Toggle> ArrowToggle;
    int helpValue = 0;
    Ref<Dropdown> HelpDrop;
    bool Multiplayer = false;  // this visit is online
    bool AutoMultiplayer = true;
    Ref<Text> AutoMultiplayerText;
    Ref<Image> World;
    Color NoInternetColor{0.8f, 0.2f, 0.2f, 1};
    Color YesInternetColor{0.2f, 0.85f, 0.3f, 1};
    Ref<SceneObject> MultiplayerRaceButtons, MultiplayerAllert;
    Ref<ShowAndJoinRoom> ShowAndJoin;
    Ref<LeaderBoard> leaderBoard;
    Ref<Component> DLeaderBoard;
    Ref<Text> VoiceChatTXT;
    bool VoiceChat = false;
    Ref<Text> RacerNameTxt;
    bool RacerName = true;
    int ResolutionX = 0, ResolutionY = 0;
    float ResFactor = 1;
    Ref<Slider> ResFactorSlider;
    bool HasSavedNativeResolution = false;
    bool FullScreen = false;
    bool Gyro = false;
    Ref<Text> GyroOut;
    bool Fog = false;
    Ref<Text> FogOutput;
    bool Reflection = false;
    Ref<Text> ReflectionOutput;
    std::vector<Ref<SceneObject>> Menus;
    Ref<Image> RepImage;
    std::array<Sprite, 9> reps;
    bool Filters = false;
    Ref<Text> FiltersOutput;
    Ref<SceneObject> FilterImage;

    // The resolution factor's range on the slider; a stored factor outside it is pulled in.
    static constexpr float kMinResFactor = 0.25f, kMaxResFactor = 1.0f;
    static constexpr int kHighestHelp = 2;  // the help chooser's last entry

    void Start() override;  // the set-up of every visit

    void ChangeBloom();
    void ChangeSSAO();
    void ChangeMotionBlur();
    void ChangeAntialiasing();
    void ChangeFilters();
    void ChangeDashBaord();
    void ChangeSkid();
    void ChangeVoiceChat();
    void ChangeRacerName();
    void ChangeGyro();
    void ChangeFog();
    void ChangeReflection();
    void ChangeFullScreen();
    void ChangeAutoMultiplayer();
    void ChangeContrastUP();
    void ChangeContrastDown();
    void IncreaseParticles();
    void DecreaseParticles();
    void NextQUality();
    void PreviousQUality();
    void SaveQuality();
    void LoadQualityUI();
    void ChangeVibration(bool on);
    void ChangeArrowHelper(bool on);
    void SelectHelper(int index);
    void SetAlphaUI(float value);
    void SetRendDist(float value);
    void SetResFactor(float factor);
    void Save();
    void SetMenuOption(int i);
    void TryLogIn() {
        if (Pellum::PellumSolution::instance) Pellum::PellumSolution::instance->CheckLogin();
    }

    void CheckInternetConnectionVOID();
    void ChangeValue();
    Routine QualityRoutine();

    // "HelpValue" as a level the reward rules can divide by: within the chooser's range.
    static int StoredHelpValue();
    // The badge of a reputation: 0 to 8 by the bands of the leaderboard.
    static int BadgeFor(int reputation);
    // The render size of a factor and a native size: never below one pixel on either axis.
    static void RenderSize(float factor, int nativeX, int nativeY, int& width, int& height);
    static const char* OnOff(bool on) { return on ? "On" : "Off"; }

    static void BindMethods(MethodTable<OptionsForAndroid>& t);

private:
    void ApplyResolution();
    void Flip(bool& value, const Keys::Key<int>& key);
};

}  // namespace Vrak

#pragma once
// The main-menu hub of "CarMenu": the car and track lists and their ownership, the
// screens, browsing, choosing and buying, the prompt panel the shops share, the race
// settings with their reward preview, and the launch of races and other scenes.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "common/RaceEnums.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

class ButtonSounds;
class VrakPaintTuning;
class VrakPerformanceTuning;
class VrakBodyTuning;
class VrakDetailsTuning;
class TexturePainter;
class MobileSetBehaviuorVC;

namespace Vrak {

class Localization;
class MenuCamera;
class OptionsForAndroid;

class MenuManager : public Component {
public:
    struct MenuVehicle {
        std::string name;          // shown, and the whole key of its ownership flag
        std::string resourceName;  // under "PlayerVehicles/"
        Ref<SceneObject> vehicle;  // the showroom model
        int price = 0;
        bool unlocked = false;
        float speed = 0;
        float acceleration = 0;
        float handling = 0;
        float braking = 0;
        Ref<SceneObject> CamPivot;
    };

    struct MenuTrack {
        std::string name;  // shown, and the whole key of its ownership flag
        std::string trackLength;
        std::string sceneName;
        Sprite image;
        RaceType raceType = RaceType::Circuit;
        AiDifficulty aiDifficulty = AiDifficulty::Medium;
        int laps = 3;
        int aiCount = 4;
        int price = 0;
        int reverse = 0;
        bool unlocked = false;
    };

    enum class State { Main = 0, VehicleSelect = 1, TrackSelect = 2, Customize = 3, Settings = 4, Loading = 5, TuningMenu = 6 };

    static Ref<MenuManager> instance;

    State state = State::Main;
    std::vector<MenuVehicle> menuVehicles;
    std::vector<MenuTrack> menuTracks;
    Ref<SceneObject> mainPanel, vehicleSelectPanel, trackSelectPanel, customizePanel, vehicleStats, settingsPanel, promptPanel,
        loadingPanel, RaceMapPanel;
    Ref<Text> playerCurrency;
    Ref<Text> vehicleName;
    Ref<Button> selectVehicleButton, buyVehicleButton, customizeButton;
    Ref<Image> speed, accel, handling, braking;
    Ref<SceneObject> VehicleStatsPanel, VehicleBottomBackground;
    Ref<Image> trackImage;
    Ref<Text> raceType, lapCount, aiCount, aiDifficulty, reverseText;
    Ref<Button> raceButton, buyTrackButton;
    Ref<Text> RaceRewardTXT;
    std::vector<int> RaceTracksReward;
    Ref<Button> apply, buy;
    Ref<SceneObject> TuningMenu;
    int incartCr = 0;
    Ref<InputField> playerName;
    Ref<Slider> masterVolume;
    Ref<Toggle> mobileTouchSteer, mobileTiltSteer, mobileAutoAcceleration;
    Ref<Text> promptTitle, promptText;
    Ref<Button> accept, cancel;
    Ref<Text> itemPrice;
    Ref<Image> locked, cart;
    Ref<Button> nextArrow, prevArrow;
    int maxOpponents = 5;
    int vehicleIndex = 0;
    Ref<TexturePainter> DecalSystemManager;  // the livery painter the decal unlock opens
    int decalPrice = 10000;
    Ref<SceneObject> DecalSystemUI;  // the painter's windows
    // What the painter covers: parts of the paint screen and the menu's bars.
    Ref<SceneObject> BodyPaintUI, PriceUI;
    Ref<SceneObject> CurrencyUI;  // the money box
    Ref<SceneObject> TopUI, BottomUI, BackPaintButton, BackGroundPaint;
    Ref<OptionsForAndroid> OptionsScript;
    std::vector<Ref<SceneObject>> SocialUI;
    Ref<VrakPaintTuning> paintScript;
    Ref<VrakPerformanceTuning> performanceScript;
    Ref<VrakBodyTuning> bodyScript;
    Ref<VrakDetailsTuning> detailsScript;
    Ref<TexturePainter> decalsScript;
    Ref<MobileSetBehaviuorVC> behaviourScript;
    Ref<Text> MultiplayerREP;
    int HelpAmount = 0;
    Ref<Image> Fade;
    Ref<MenuCamera> CamManager;
    Ref<ButtonSounds> Sounds;
    Ref<Localization> LocalizationManager;
    // The laser-race picker: entry 0 is the free-roam map, entries 1 and up the episodes.
    std::vector<Sprite> EpisodeImages;
    int SelectedEpisode = 0;
    Ref<SceneObject> LazerRaceUiPanel;
    Ref<SceneObject> LRPlayButton;
    Ref<Image> MainEpisode, SXEpisode, DXEpisode;  // the shown entry and its left and right neighbours
    Ref<Text> EpisodeTitle, EpisodeReward;
    int LazerRaceReward = 50000;        // shown for the last episode until it is won
    int LazerRaceRewardComplete = 0;    // shown for it afterwards
    int trackIndex = 0;
    int raceTypeIndex = 1;
    int aiDiffIndex = 2;
    std::shared_ptr<AsyncOperation> async;
    State previousState = State::Main;
    float PCmul = 1;
    bool IsOnAndroid = false;

    // Lists that would break the store are refused before anything reads them: a record
    // whose name is empty, taken by another record or by one of the game's own keys.
    // Returns the refused names; each is logged.
    std::vector<std::string> ValidateRecords();

    void Awake() override;
    void Start() override;   // the set-up of every visit
    void Update() override;  // the stat bars
    void OnDestroy() override;

    // ---- Screens
    void VehicleSelect();
    void TrackSelect();
    void Customize();
    void Settings();
    void Back();
    void NextArrow();
    void PreviousArrow();
    void SelectCarMenu(int car);
    void ChooseVehicle();
    void Buy();
    void AcceptPrompt();
    void SetMasterVolFromSlider(float value);
    void ToggleTouchControl(bool);
    void ToggleTiltControl(bool);
    void ToggleAutoAccel();
    void SetPlayerNameFromInputField();
    void OpenSocial();
    void CloseSocial();
    void Escape();
    void ButtonSFX();
    void SetGraphicsQuality() {}
    void GetGrahicLevelFromDropdown() {}

    // ---- Services for the shops and other screens
    void UpdateUI();
    void UpdateUImoney();
    void CreatePromptPanel(const std::string& title, const std::string& prompt);
    // The prompt that only informs: its accept button closes it.
    void ShowNotice(int titleLine, int textLine);
    void ClosePromptPanel();
    void ClosePromptPanelBodyTuning();
    void RevertCustomizationChanges() {}
    void SetMPrep();
    void ClearMemory();
    void CycleVehicles();
    void SetCarToTuning();
    void CheckForUnlockedVehiclesAndTracks();

    // ---- Race settings and launches
    void AdjustRaceType(int step);
    void AdjustLaps(int step);
    void AdjustReverse();
    void AdjustAiCount(int step);
    void AdjustAiDifficulty(int step);
    void CycleTracks();
    void StampRaceRewad();
    // The preview's sum for a track reward, before the text is made.
    static int RewardPreview(int trackReward, RaceType type, AiDifficulty difficulty, int aiCount, int laps, int helpAmount,
                             float pcMul);
    void Play();
    void StartScene(const std::string& scene);
    void StartARoom(const std::string& scene);
    // The first listed room of this scene: its name is the scene name, or the scene name
    // followed by the room-name separator; null when none is listed.
    static const std::string* FindRoomOf(const std::string& scene, const std::vector<std::string>& roomNames);
    static std::string RaceRoomName(const std::string& scene, const std::string& raceType, int laps, const std::string& player);

    // ---- Laser-race picker and the livery painter's unlock
    void OpenLazerRaceMenu(bool open);
    void NextLrEpisode();
    void PreviousLrEpisode();
    void UpdateLRUI();
    void PlayLazerRace();
    void StartCustomDecal();
    void BuyDecal();
    // Whether entry `episode` of the picker may be started: free roam and episode 1 always.
    static bool EpisodePlayable(int episode);

    Routine LoadScene();
    Routine LoadSceneMultiplayer();
    Routine LoadGenericScene(std::string scene);
    Routine LoadGenericSceneMultiplayer(std::string scene);
    Routine ScreenFadeOut(float speed);
    Routine RequestReview();

    int reviewRequests = 0;  // how many times the store's review prompt was asked for

    // ---- An online launch waits for the room service (beyond the Part, which starts the
    // networked load at once and leaves a player whose join failed on an empty track)
    // The loading panel's line: what the launch is waiting for, or why it went offline.
    Ref<Text> LoadingText;
    // Wall-clock seconds an online launch waits for the room list, then again for its room,
    // before it runs the race (or scene) offline.
    float ConnectWait = 6;
    // How long the loading panel shows the notice of an offline fall-back before the load.
    float OfflineNoticeSeconds = 2.5f;
    bool fellBackOffline = false;  // the last online launch ran offline
    static constexpr const char* kConnectingText = "CONNECTING...";
    static constexpr const char* kLoadingText = "LOADING...";
    static constexpr const char* kOfflineNotice = "NO ROOM SERVICE: RACING THE COMPUTER DRIVERS";

    static void BindMethods(MethodTable<MenuManager>& t) {
        t.Bind("VehicleSelect", &MenuManager::VehicleSelect);
        t.Bind("TrackSelect", &MenuManager::TrackSelect);
        t.Bind("Customize", &MenuManager::Customize);
        t.Bind("Settings", &MenuManager::Settings);
        t.Bind("Back", &MenuManager::Back);
        t.Bind("NextArrow", &MenuManager::NextArrow);
        t.Bind("PreviousArrow", &MenuManager::PreviousArrow);
        t.Bind("SelectCarMenu", &MenuManager::SelectCarMenu);
        t.Bind("ChooseVehicle", &MenuManager::ChooseVehicle);
        t.Bind("Buy", &MenuManager::Buy);
        t.Bind("AcceptPrompt", &MenuManager::AcceptPrompt);
        t.Bind("ClosePromptPanel", &MenuManager::ClosePromptPanel);
        t.Bind("SetMasterVolFromSlider", &MenuManager::SetMasterVolFromSlider);
        t.Bind("ToggleTouchControl", &MenuManager::ToggleTouchControl);
        t.Bind("ToggleTiltControl", &MenuManager::ToggleTiltControl);
        t.Bind("ToggleAutoAccel", &MenuManager::ToggleAutoAccel);
        t.Bind("SetPlayerNameFromInputField", &MenuManager::SetPlayerNameFromInputField);
        t.Bind("OpenSocial", &MenuManager::OpenSocial);
        t.Bind("CloseSocial", &MenuManager::CloseSocial);
        t.Bind("Escape", &MenuManager::Escape);
        t.Bind("ButtonSFX", &MenuManager::ButtonSFX);
        t.Bind("AdjustRaceType", &MenuManager::AdjustRaceType);
        t.Bind("AdjustLaps", &MenuManager::AdjustLaps);
        t.Bind("AdjustReverse", &MenuManager::AdjustReverse);
        t.Bind("AdjustAiCount", &MenuManager::AdjustAiCount);
        t.Bind("AdjustAiDifficulty", &MenuManager::AdjustAiDifficulty);
        t.Bind("Play", &MenuManager::Play);
        t.Bind("StartScene", &MenuManager::StartScene);
        t.Bind("StartARoom", &MenuManager::StartARoom);
        t.Bind("OpenLazerRaceMenu", &MenuManager::OpenLazerRaceMenu);
        t.Bind("NextLrEpisode", &MenuManager::NextLrEpisode);
        t.Bind("PreviousLrEpisode", &MenuManager::PreviousLrEpisode);
        t.Bind("PlayLazerRace", &MenuManager::PlayLazerRace);
        t.Bind("StartCustomDecal", &MenuManager::StartCustomDecal);
        t.Bind("BuyDecal", &MenuManager::BuyDecal);
    }

private:
    std::string Line(int line);
    void PlaySound(int clip);
    void ReplacePromptHandlers(bool withCancel, std::function<void()> onAccept);
    // The common steps of every launch; false when the scene does not exist.
    bool BeginLoad(const std::string& scene);
    Routine WaitForLoad();
    // Waits for the room list, joins or creates the room (a race room when `race`), then
    // the networked load; a service that does not answer in time gives the offline load.
    Routine OnlineLaunch(std::string scene, bool race);
    void SetLoadingText(const std::string& text);
    void LerpStats();
    bool recordsChecked_ = false;
};

std::string_view ToString(MenuManager::State state);

}  // namespace Vrak

#pragma once
// The laser-race map's scene manager: the session it shares with the city's (spawn,
// handshake, pause, chat, fast travel, leaving) with its own spawn rules, and the run: an
// episode's countdown at the start gate, its clock, the energy platforms filled by
// drifting, the guide line from platform to platform and on to the finish, the unlock and
// the last episode's one-time reward.
#include <memory>
#include <string>
#include <vector>

#include "online/RoamSession.h"
#include "platform/ui/Text.h"

class PlatformManager;
class PathRender;
namespace Vrak {
class Localization;
}

class LazerRaceManager : public RoamSession {
public:
    struct Episode {
        int StartTime = 60;                        // seconds
        Ref<SceneObject> EpisodeObj;
        std::vector<Ref<PlatformManager>> Platforms;  // in the order the guide line visits them
    };

    std::vector<Episode> Episodes;
    int SelectedEpisode = 0;
    int TimeLeft = 0;
    bool IsRacing = true;
    Ref<tolvan::Text> TimeLeftUI;
    Ref<tolvan::Text> CountDownUI;
    Ref<tolvan::Text> TimeToAddUI;
    std::vector<Ref<SceneObject>> FinishLines;     // the gate's stages: red, amber, open
    std::shared_ptr<tolvan::AudioClip> CountDownSFX;
    Ref<tolvan::AudioSource> TelecronacaSource;
    std::vector<std::shared_ptr<tolvan::AudioClip>> TelecronacaClips;  // 16
    Ref<Vrak::Localization> LocalizationManager;
    Ref<SceneObject> EnergyBar;
    Ref<tolvan::Image> EnergyBarFill;
    Ref<tolvan::AudioSource> PlatformSource;
    std::vector<std::shared_ptr<tolvan::AudioClip>> PlatformClips;  // charging, lost, filled
    Ref<::PathRender> PathRender;
    int PathRenderTarget = 0;

    // A reputation ordinary play does not reach: above it the pause shows the moderator panel.
    static constexpr int kModeratorThreshold = 5000000;

    LazerRaceManager();
    void Start() override;

    void EnableCarMeet(const std::string& sc);
    // As in the city: the next master sends the meet scene again for later joiners.
    void OnMasterClientSwitched(const tolvan::Player& newMaster) override;
    void Restart();

    tolvan::Routine CountDown();
    void ManageFishLine(int f);
    tolvan::Routine LazerRaceCountDown();
    tolvan::Routine LazerRaceCountDownUP();
    void AddTime(int t);
    void ShowLocalizedMessage(int i);
    void PlayTelecronacaAudio(int i);
    void CheckFinish();
    tolvan::Routine EndLazerRace(bool success);

    void UpdateEnergyFill(int e);
    void PlayPlatformAudio(int i);
    void SetPathRenderTarget();

    // Whether the end sequence ran, and whether it was a win.
    bool Ended() const { return ended_; }
    bool Won() const { return won_; }
    // The episode being played (entry 0 when the stored one is not in the list).
    const Episode* CurrentEpisode() const;
    // Plays one of a moment's two clips.
    void Comment(int first);

    static void BindMethods(tolvan::MethodTable<LazerRaceManager>& t) {
        t.BindRemote("AssignPlayerName", &LazerRaceManager::AssignPlayerName);
        t.BindRemote("AssignOthersPointer", &LazerRaceManager::AssignOthersPointer);
        t.BindRemote("EnableCarMeet", &LazerRaceManager::EnableCarMeetMP);
        t.BindRemote("EnableRandomObjects", &LazerRaceManager::EnableRandomObjectsMP);
        t.Bind("PauseResume", &LazerRaceManager::PauseResume);
        t.Bind("OpenCloseChat", &LazerRaceManager::OpenCloseChat);
        t.Bind("SetFastTravelPoint", &LazerRaceManager::SetFastTravelPoint);
        t.Bind("EnableFastTravel", &LazerRaceManager::EnableFastTravel);
        t.Bind("Exit", &LazerRaceManager::Exit);
        t.Bind("Restart", &LazerRaceManager::Restart);
    }

protected:
    SpawnPose OfflinePose() const override;
    SpawnPose OnlinePose() const override { return OfflinePose(); }
    bool NeutralAtOfflineSpawn() const override { return true; }
    void OnOfflineCar() override;
    void ChooseMeetOffline() override;
    void AnnounceMeetOnline() override;
    bool ShowsModeratorPanel() const override { return Reputation > kModeratorThreshold; }

private:
    void EnableCarMeetMP(std::string sc, const tolvan::MessageInfo& info);
    tolvan::Routine CheckJoin();
    tolvan::Routine FadeText(Ref<tolvan::Text> text, int generation);
    void ShowFading(const Ref<tolvan::Text>& text, const std::string& line, int& generation);
    bool ended_ = false;  // the end sequence ran: later finishes and time-outs change nothing
    bool won_ = false;
    int countDownGeneration_ = 0, bonusGeneration_ = 0;
};

#pragma once
// The car-meet invitations of a free-roam scene: a meet volume stops the player's car and
// this shows who invites it to what (a street race, a magazine-cover shoot, a paid special
// event). Accepting writes the race hand-off keys and fades into the race; online a street
// race goes through the race-room transit, so every player of the room who accepts meets
// again in one race room. The session manager draws (or hears from the room's master) the
// race scene a street race leads to.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "common/RaceEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vrak {
class Localization;
}

class CarMeeting : public tolvan::Component {
public:
    template <typename T>
    using Ref = tolvan::Ref<T>;
    using SceneObject = tolvan::SceneObject;

    enum class Kind { StreetRace, Cover, SpecialEvent };

    Ref<tolvan::Component> Manager;       // the scene's session: only whether it is online is read
    Ref<Vrak::Localization> LocalizationManager;
    std::string Scene;                    // the race scene an accepted street race loads
    std::vector<std::string> RaceScenes;  // the scenes it is drawn from; online also the fallback
    std::vector<std::string> SpecialraceScenes;  // cover shoot and special event, drawn on accepting
    std::vector<std::string> Names;       // street racers who invite
    std::vector<std::string> SponsorNames;  // sponsors of the cover shoot and the special event
    std::vector<int> EnterFee;            // the special event's possible fees
    int FEE = 0;                          // this scene's fee, drawn at the first frame
    Ref<SceneObject> racePanel;           // the driving HUD, hidden while the invitation shows
    Ref<SceneObject> racePrompt;          // the invitation panel
    Ref<SceneObject> AcceptRaceButton;
    Ref<SceneObject> AcceptCoverButton;
    Ref<SceneObject> AcceptSpecialEventButton;
    Ref<tolvan::Text> MessageFromText;
    Ref<tolvan::Text> MessageText;
    Ref<tolvan::Text> EntryFeeText;
    Ref<SceneObject> AllertUI;            // the online notice
    Ref<tolvan::Text> AllertText;
    Ref<tolvan::AudioSource> Source;
    std::shared_ptr<tolvan::AudioClip> NotificationClip;
    Ref<tolvan::Image> screenFade;
    float fadeSpeed = 0.5f;               // the accept fades run at twice this
    Ref<tolvan::Rigidbody> Rigid;         // the invited car

    // Lines of the text table.
    static constexpr int kFromLine = 41, kFeeLine = 42, kFreeLine = 43, kNotEnoughMoneyLine = 103;
    static constexpr int kStreetLines[] = {44, 45, 46};
    static constexpr int kCoverLines[] = {47, 48};
    static constexpr int kSpecialLines[] = {50, 51};
    static constexpr int kStreetNotice = 54, kOfflineNotice = 55;
    static constexpr std::string_view kTransitScene = "JumpToRoom";

    void Start() override;
    void Update() override;  // the panel's keys: Return or A accepts, Escape or B declines

    void ShowRaceMessage(tolvan::Rigidbody* rigid, bool cover, bool SpecialEvent);
    void AcceptRace();
    void AcceptCover();
    void AcceptSpecialEvent();
    void DeclineRece();
    tolvan::Routine ScreenFadeIn(float speed, std::string scene);

    bool Showing() const;  // the invitation panel is up
    Kind shownKind() const { return kind_; }
    // Easy below 10 won races, Medium to 29, Hard from 30.
    static Vrak::AiDifficulty DifficultyFor(int winnedRace);
    // What the fee line says: line 42 and the fee with group separators and " $", or line 43 when free.
    std::string FeeLine() const;
    // The scene an accept is fading to; empty before one.
    const std::string& leavingFor() const { return leavingFor_; }

    static void BindMethods(tolvan::MethodTable<CarMeeting>& t) {
        t.Bind("AcceptRace", &CarMeeting::AcceptRace);
        t.Bind("AcceptCover", &CarMeeting::AcceptCover);
        t.Bind("AcceptSpecialEvent", &CarMeeting::AcceptSpecialEvent);
        t.Bind("DeclineRece", &CarMeeting::DeclineRece);
    }

private:
    bool Online() const;
    std::string Line(int line) const;
    std::string Draw(const std::vector<std::string>& list) const;
    void HidePanels();
    void Leave(std::string scene);
    void HoldCar(bool hold);
    tolvan::Routine GiveBackControl();
    Kind kind_ = Kind::StreetRace;
    bool leaving_ = false;
    std::string leavingFor_;
};

// The car-meet invitation: who it shows for, what the panel says, and the hand-off keys and
// scene each accept leaves behind.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "online/CarMeetTrigger.h"
#include "online/CarMeeting.h"
#include "online/ChatSession.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "race/Localization.h"
#include "race/PlayerControl.h"
#include "race/PlayerData.h"
#include "race/SoundManager.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;
namespace Keys = Vrak::Keys;

namespace {

// Is both a Component, because the meeting's Manager field holds one, and a ChatSession, which
// answers whether play is online. It has no chat, source or clip of its own.
class FakeSession : public Component, public ChatSession {
public:
    // Separate from the "Multiplayer" setting: tests set the two independently, and they affect
    // different decisions.
    bool online = false;
    bool Multiplayer() const override { return online; }
    bool ChatOpen() const override { return false; }
    AudioSource* UiSource() const override { return nullptr; }
    std::shared_ptr<AudioClip> AlertClip() const override { return nullptr; }
};

// Builds the services, the invitation panel, the player's car and the trigger. The name, sponsor
// and scene lists hold one entry each, so a random draw from them has a known result, while race
// type, laps and message line can still vary and are checked against a range.
class CarMeet : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::SetInt("Language", 1);  // English column
        // Scenes are registered on World itself and not on one instance, so an earlier test may
        // already have added them.
        for (const char* scene : {"Ovalis", "Dockyard", "JumpToRoom", "MagazineCover"})
            if (!World::HasScene(scene)) World::RegisterScene(scene, [](World&, Scene&) {});
        SceneObject& services = world.CreateObject("Services");
        localization = &services.AddComponent<Vrak::Localization>();
        services.AddComponent<Vrak::SoundManager>();
        session = &services.AddComponent<FakeSession>();
        source = &services.AddComponent<AudioSource>();
        meet = &services.AddComponent<CarMeeting>();
        meet->Manager = Ref<Component>(session);
        meet->LocalizationManager = *localization;
        meet->Source = *source;
        // 2205 mono samples at 22050 Hz make a clip of 0.1 s.
        meet->NotificationClip = std::make_shared<AudioClip>("NotificationClip", 1, 22050, std::vector<float>(2205, 0.1f));
        meet->RaceScenes = {"Ovalis"};
        // Differs from the street list so that the loaded scene shows which list was used:
        // "Ovalis" for a street race, "Dockyard" for a cover shoot or special event.
        meet->SpecialraceScenes = {"Dockyard"};
        meet->Names = {"Luca"};
        meet->SponsorNames = {"Velora Tyres"};
        meet->EnterFee = {2500};
        meet->Scene = "Ovalis";
        auto ui = [&](const char* name) { return Ref<SceneObject>(&world.CreateObject(name)); };
        auto text = [&](const char* name) { return Ref<Text>(&world.CreateObject(name).AddComponent<Text>()); };
        meet->racePanel = ui("Race Panel");
        meet->racePrompt = ui("Prompt");
        meet->racePrompt->SetActive(false);
        // Goes through pointers to the members so that the assignment in the loop fills the
        // meeting's own fields.
        for (Ref<SceneObject>* b : {&meet->AcceptRaceButton, &meet->AcceptCoverButton, &meet->AcceptSpecialEventButton}) {
            *b = ui("Accept");
            (*b)->AddComponent<Button>();
        }
        // Of the three buttons just this one gets a listener; the cover and special event tests
        // call their accept methods directly.
        meet->AcceptRaceButton->GetComponent<Button>()->onClick.AddListener([m = Ref<CarMeeting>(meet)] { m->AcceptRace(); });
        meet->MessageFromText = text("From");
        meet->MessageText = text("Message");
        meet->EntryFeeText = text("Fee");
        meet->AllertUI = ui("Notice");
        meet->AllertUI->SetActive(false);
        meet->AllertText = text("Notice Text");
        meet->screenFade = world.CreateObject("Fade").AddComponent<Image>();
        SceneObject& car = world.CreateObject("Car");
        car.SetTag("Player");
        rigid = &car.AddComponent<Rigidbody>();
        car.AddComponent<VehicleController>();
        control = &car.AddComponent<Vrak::PlayerControl>();
        // The collider sits on a child, while the tag, rigidbody and PlayerControl are on the
        // parent. The trigger therefore has to find the car from one of its parts.
        SceneObject& body = car.CreateChild("Body");
        collider = &body.AddComponent<BoxCollider>();
        trigger = &world.CreateObject("Meet").AddComponent<CarMeetTrigger>();
        trigger->metManager = *meet;
        // A static value that outlives the test's world, so it is set again for each test.
        Vrak::PlayerData::currency = 20000;
        world.StepFrame();
    }

    // Calls the handler directly, so no physics step is needed and the panel can be checked at
    // once.
    void Enter() { trigger->OnTriggerEnter(*collider); }
    // Expected texts come from the same lookup the panel uses, so tests fix the line number and
    // not the wording.
    std::string Line(int n) { return localization->LocalizeString(n); }
    // Steps until the scene changed (the fade runs at 1 alpha a second here).
    std::string SceneAfterFade() {
        // At 1 alpha a second the fade takes 1 s, which leaves half a second for the load.
        world.StepSeconds(1.5);
        return world.activeScene().name();
    }

    TestWorld world{1.0f / 30.0f};
    Vrak::Localization* localization = nullptr;
    FakeSession* session = nullptr;
    AudioSource* source = nullptr;
    CarMeeting* meet = nullptr;
    Rigidbody* rigid = nullptr;
    Vrak::PlayerControl* control = nullptr;
    Collider* collider = nullptr;
    CarMeetTrigger* trigger = nullptr;
};

TEST_F(CarMeet, AStreetRaceInvitationStopsTheCarAndShowsTheRacerAndOneOfItsTexts) {
    // Gives the car speed so that the zero velocity checked below can only come from the
    // invitation stopping it.
    rigid->SetVelocity({0, 0, 20});
    Enter();
    EXPECT_TRUE(meet->Showing());
    // racePanel works the opposite way round from the invitation: it is hidden while the
    // invitation shows, and declining brings it back.
    EXPECT_FALSE(meet->racePanel->activeSelf());
    EXPECT_TRUE(meet->AcceptRaceButton->activeSelf());
    EXPECT_FALSE(meet->AcceptCoverButton->activeSelf());
    EXPECT_FALSE(meet->AcceptSpecialEventButton->activeSelf());
    EXPECT_FALSE(meet->EntryFeeText->gameObject().activeSelf());
    EXPECT_EQ(meet->MessageFromText->text, Line(41) + "Luca");
    const std::string m = meet->MessageText->text;
    EXPECT_TRUE(m == Line(44) || m == Line(45) || m == Line(46)) << m;
    EXPECT_FALSE(meet->AllertUI->activeSelf()) << "offline: no notice";
    EXPECT_EQ(Distance(rigid->velocity(), Vec3(0)), 0);
    EXPECT_TRUE(source->isPlaying() || source->clip == meet->NotificationClip);
    EXPECT_FALSE(control->enabled()) << "the car's own keys rest while the panel shows";
    // A second collider of the same car drives in: no second invitation.
    meet->MessageFromText->text = "kept";
    BoxCollider& other = rigid->gameObject().CreateChild("Wheel").AddComponent<BoxCollider>();
    trigger->OnTriggerEnter(other);
    EXPECT_EQ(meet->MessageFromText->text, "kept");
}

TEST_F(CarMeet, OnlyThePlayersOwnCarIsInvited) {
    BoxCollider& prop = world.CreateObject("Bin").AddComponent<BoxCollider>();
    trigger->OnTriggerEnter(prop);
    EXPECT_FALSE(meet->Showing()) << "no car";
    Settings::SetInt("Multiplayer", 2);
    Enter();
    EXPECT_FALSE(meet->Showing()) << "\"Multiplayer\" neither 0 nor 1";
}

TEST_F(CarMeet, ACoverFlagWinsOverTheSpecialEventFlag) {
    trigger->CoverTrigger = trigger->SpecialEventTrigger = true;
    // Just the session is online here, and "Multiplayer" is not set. A car without a NetworkView
    // is still invited, unlike in the online street race test, where the setting is 1.
    session->online = true;
    Enter();
    EXPECT_EQ(meet->shownKind(), CarMeeting::Kind::Cover);
    EXPECT_TRUE(meet->AcceptCoverButton->activeSelf());
    EXPECT_FALSE(meet->AcceptSpecialEventButton->activeSelf());
    EXPECT_EQ(meet->MessageFromText->text, Line(41) + "Velora Tyres");
    EXPECT_TRUE(meet->AllertUI->activeSelf());
    EXPECT_EQ(meet->AllertText->text, Line(55));
}

TEST_F(CarMeet, StreetAndCoverDifficultyFollowsTheWonRaces) {
    // Checks both sides of each step: 9 wins are still Easy and 10 are Medium, 29 are still Medium
    // and 30 are Hard.
    const std::pair<int, const char*> cases[] = {{9, "Easy"}, {10, "Medium"}, {29, "Medium"}, {30, "Hard"}};
    for (auto [wins, difficulty] : cases)
        EXPECT_EQ(Vrak::ToString(CarMeeting::DifficultyFor(wins)), difficulty) << wins;
    // Follows the same rule through a real acceptance: 29 stored wins must reach "AiDifficulty" as
    // Medium.
    Settings::SetInt("WinnedRace", 29);
    Enter();
    meet->AcceptRace();
    EXPECT_EQ(Settings::GetString("AiDifficulty"), "Medium");
}

TEST_F(CarMeet, AnOfflineStreetRaceLoadsTheSpawnDrawnSceneWithoutTheTransit) {
    Settings::SetInt("Reverse", 1);
    Enter();
    meet->AcceptRace();
    EXPECT_FALSE(meet->Showing());
    EXPECT_FALSE(meet->racePanel->activeSelf());
    EXPECT_EQ(Settings::GetInt("Opponents"), 3);
    const int laps = Settings::GetInt("Laps");
    EXPECT_TRUE(laps >= 1 && laps <= 3) << laps;
    const std::string type = Settings::GetString("RaceType");
    EXPECT_TRUE(type == "Circuit" || type == "SpeedTrap" || type == "Checkpoints") << type;
    // A free race still writes a fee of 0, so a fee left over from an earlier event cannot carry
    // into it; the -1 fallback would reveal a missing key.
    EXPECT_EQ(Settings::GetInt("EntryFee", -1), 0);
    EXPECT_EQ(Settings::GetInt("SER", -1), 0);
    EXPECT_EQ(Settings::GetInt("Reverse"), 1) << "kept";
    EXPECT_FALSE(Settings::HasKey("JumpToScene"));
    EXPECT_EQ(SceneAfterFade(), "Ovalis");
}

TEST_F(CarMeet, AnOnlineStreetRaceStaysOnlineAndGoesThroughTheTransitToTheMastersScene) {
    session->online = true;
    Settings::SetInt("Multiplayer", 1);
    Enter();
    EXPECT_FALSE(meet->Showing()) << "online, a car without a view of its own is nobody's";
    rigid->gameObject().AddComponent<NetworkView>();  // out of a room the view is this client's
    world.StepFrame();
    // The refused entry above must not be remembered as a visit: no OnTriggerExit comes in
    // between, yet this entry has to invite.
    Enter();
    EXPECT_EQ(meet->AllertText->text, Line(54));
    meet->AcceptRace();
    EXPECT_EQ(Settings::GetInt("Multiplayer"), 1);
    // Online, the track's name travels in this key while the scene actually loaded is the transit,
    // "JumpToRoom".
    EXPECT_EQ(Settings::GetString("JumpToScene"), "Ovalis");
    EXPECT_EQ(SceneAfterFade(), "JumpToRoom");
}

TEST_F(CarMeet, OnlineWithoutTheMastersSceneAStreetRaceDrawsOneOfItsOwn) {
    session->online = true;
    // Without a scene from the master the race falls back on RaceScenes, whose single entry makes
    // the draw certain.
    meet->Scene.clear();
    Enter();
    meet->AcceptRace();
    EXPECT_EQ(Settings::GetString("JumpToScene"), "Ovalis");
}

TEST_F(CarMeet, AnOnlineCoverShootIsRacedOfflineAndMarkedAsACoverRace) {
    session->online = true;
    Settings::SetInt("Multiplayer", 1);
    trigger->CoverTrigger = true;
    Enter();
    meet->AcceptCover();
    // Accepting turns the setting from 1 to 0, and the race scene is then loaded directly, without
    // the transit.
    EXPECT_EQ(Settings::GetInt("Multiplayer"), 0);
    EXPECT_EQ(Settings::GetInt("CoverRace"), 1);
    EXPECT_EQ(Settings::GetInt("Opponents", -1), 0);
    EXPECT_EQ(Settings::GetInt("Laps"), 1);
    EXPECT_EQ(Settings::GetString("RaceType"), "Checkpoints");
    EXPECT_EQ(Settings::GetInt("SER", -1), 0);
    EXPECT_EQ(SceneAfterFade(), "Dockyard");
}

TEST_F(CarMeet, AFreeSpecialEventSaysSoAndIsEnteredForNothing) {
    meet->FEE = 0;
    trigger->SpecialEventTrigger = true;
    Enter();
    EXPECT_TRUE(meet->EntryFeeText->gameObject().activeSelf());
    // With a fee of 0 a second localized line takes the place of the amount, and the text is not
    // red.
    EXPECT_EQ(meet->EntryFeeText->text, Line(42) + Line(43));
    EXPECT_NE(meet->EntryFeeText->color, Color(1, 0.2f, 0.2f, 1));
    Settings::SetInt("Currency", 20000);
    meet->AcceptSpecialEvent();
    EXPECT_EQ(Settings::GetInt("EntryFee", -1), 0);
    // A special event sets "SER" to 1, where street races and cover shoots set it to 0.
    EXPECT_EQ(Settings::GetInt("SER"), 1);
    EXPECT_EQ(Settings::GetInt("Currency"), 20000);
    EXPECT_EQ(Settings::GetString("AiDifficulty"), "Hard");
    const int laps = Settings::GetInt("Laps");
    EXPECT_TRUE(laps >= 3 && laps <= 5) << laps;
    const std::string type = Settings::GetString("RaceType");
    EXPECT_TRUE(type == "Circuit" || type == "LapKnockout" || type == "Elimination") << type;
    EXPECT_EQ(SceneAfterFade(), "Dockyard");
}

TEST_F(CarMeet, AFeeOfTheWholeBalanceShowsRedAndLeavesNothing) {
    // The fee equals the balance, which is still enough: 7500 - 7500 leaves 0. The red text
    // therefore marks a fee that takes everything as well, not just one that is out of reach.
    meet->FEE = 7500;
    Settings::SetInt("Currency", 7500);
    // The balance exists both as a stored key and as this static value, so the fee tests set the
    // two alike.
    Vrak::PlayerData::currency = 7500;
    trigger->SpecialEventTrigger = true;
    Enter();
    EXPECT_EQ(meet->EntryFeeText->text, Line(42) + "7,500 $");
    EXPECT_EQ(meet->EntryFeeText->color, Color(1, 0.2f, 0.2f, 1));
    meet->AcceptSpecialEvent();
    EXPECT_EQ(Settings::GetInt("Currency"), 0);
    EXPECT_EQ(Settings::GetInt("EntryFee"), 7500);
}

TEST_F(CarMeet, AFeeAboveTheBalanceIsRefusedAndNothingIsCharged) {
    // One more than the balance of 9999, the smallest fee that must be refused.
    meet->FEE = 10000;
    Settings::SetInt("Currency", 9999);
    Vrak::PlayerData::currency = 9999;
    trigger->SpecialEventTrigger = true;
    Enter();
    meet->AcceptSpecialEvent();
    EXPECT_TRUE(meet->Showing());
    EXPECT_EQ(meet->MessageText->text, Line(103));
    EXPECT_FALSE(meet->AcceptSpecialEventButton->activeSelf());
    EXPECT_EQ(Settings::GetInt("Currency"), 9999);
    EXPECT_FALSE(Settings::HasKey("SER"));
    EXPECT_EQ(SceneAfterFade(), world.activeScene().name());
    EXPECT_TRUE(meet->leavingFor().empty());
}

TEST_F(CarMeet, DecliningHandsTheCarBackWhereItStoodAndKeepsTheOnlineNotice) {
    session->online = true;
    Settings::SetFloat("MasterVolume", 0.4f);
    Enter();
    // Moved away from 1 so that the check below can see declining reset it.
    world.SetTimeScale(0.5f);
    meet->DeclineRece();
    EXPECT_TRUE(meet->racePanel->activeSelf());
    EXPECT_FALSE(meet->Showing());
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.4f);
    EXPECT_TRUE(meet->AllertUI->activeSelf());
    // The car's controls are checked after two frames, not directly after the call, because they
    // need not return within it.
    world.StepFrames(2);
    EXPECT_TRUE(control->enabled());
    EXPECT_TRUE(meet->leavingFor().empty());
}

TEST_F(CarMeet, ReturnAcceptsTheShownInvitationAndEscapeDeclinesIt) {
    Enter();
    Input::state().PressKey(KeyCode::Escape);
    // The key has to stay down through a frame, as the world reads input while stepping; it is
    // released afterwards so that it does not act again.
    world.StepFrame();
    Input::state().ReleaseKey(KeyCode::Escape);
    EXPECT_FALSE(meet->Showing());
    // The car leaves the trigger before entering again, since a second entry during the same visit
    // brings no new invitation.
    trigger->OnTriggerExit(*collider);
    Enter();  // again: fresh texts, same fee
    world.StepFrame();
    Input::state().PressKey(KeyCode::Return);
    world.StepFrame();
    Input::state().ReleaseKey(KeyCode::Return);
    // Read while the fade is still running: the target is already chosen although the scene has
    // not changed yet.
    EXPECT_EQ(meet->leavingFor(), "Ovalis");
}

}  // namespace

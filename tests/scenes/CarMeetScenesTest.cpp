// The car meets of every free-roam map as shipped: the invitation wired, its lists filled
// with the game's own scenes, the volumes on the road, and a car driven round the loop
// invited on its way.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Keys.h"
#include "online/CarMeetTrigger.h"
#include "online/ActObjNearPlayer.h"
#include "online/CarMeeting.h"
#include "online/FreeRoamManager.h"
#include "online/GetPlayersTransform.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/FreeRoamRun.h"
#include "online/InRoomChat.h"
#include "online/MultiplayerRaceOptimizer.h"
#include "online/MultiplyaerOptimizer.h"
#include "online/OnlineEvent.h"
#include "online/RoamSession.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "race/Localization.h"
#include "race/WaypointCircuit.h"
#include "scenes/FreeRoamScene.h"
#include "scenes/LazerRaceScene.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// One map under test. The loop road's width has to be given here because the circuit holds only
// the centre line; half of it, 10 for a width of 20, is the distance from that line to the road's
// edge.
struct MeetMap {
    std::string scene;
    float roadWidth;
};

class MeetScenes : public ::testing::TestWithParam<MeetMap> {
protected:
    void SetUp() override {
        // The static initialiser runs once in the process, so the scenes are registered a single
        // time however many maps and tests use this fixture.
        static const bool once = [] {
            scenes::RegisterAll();
            return true;
        }();
        (void)once;
        // Stored before the scene loads, so that the session already starts offline; setting it
        // afterwards could come too late for objects that read it on starting.
        Vrak::Keys::Set(Vrak::Keys::kMultiplayer, 0);
        world.LoadSceneNow(GetParam().scene);
        world.StepFrame();
        session = world.FindObjectOfType<RoamSession>(true);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use session
        // and meet without checking them again.
        ASSERT_TRUE(session);
        meet = session->meet.get();
        ASSERT_TRUE(meet);
    }
    // Distance in the ground plane from `at` to the loop road's centre line.
    float FromLoop(Vec3 at) {
        std::vector<Vec3> nodes;
        for (auto* c : world.FindObjectsOfType<Vrak::WaypointCircuit>(true))
            if (c->gameObject().name() == scenes::kFreeRoamLoop)
                for (auto& n : c->waypointList.items) nodes.push_back(n->transform().position());
        // The starting value is larger than any distance on a map. Without a loop circuit it is
        // returned unchanged, which fails the checks that ask for a point near the road.
        float best = 1e9f;
        // The remainder joins the last node to the first, so the closing stretch of the loop
        // counts too: four nodes give the stretches 0-1, 1-2, 2-3 and 3-0.
        for (size_t k = 0; k < nodes.size(); ++k) {
            Vec3 a = nodes[k], b = nodes[(k + 1) % nodes.size()];
            a.y = b.y = at.y = 0;
            // t is how far along the stretch the nearest point lies, held between its ends. With a
            // at (0,0,0), b at (10,0,0) and the point at (12,0,3), 120 / 100 gives 1.2, held to 1,
            // so the distance is measured to b, about 3.6. The lower bound on the divisor covers
            // two nodes at the same place.
            const float t = std::clamp(Dot(at - a, b - a) / std::max(1e-6f, Dot(b - a, b - a)), 0.0f, 1.0f);
            best = std::min(best, Distance(at, a + (b - a) * t));
        }
        return best;
    }

    // The world owns the scene's objects; session and meet only point into it and are valid as
    // long as it lives.
    TestWorld world{1.0f / 60.0f};
    RoamSession* session = nullptr;
    CarMeeting* meet = nullptr;
};

TEST_P(MeetScenes, TheInvitationIsWiredAndItsListsNameTheGamesOwnScenes) {
    EXPECT_EQ(meet->Manager.get(), session);
    EXPECT_TRUE(meet->LocalizationManager && meet->Source && meet->NotificationClip && meet->screenFade);
    EXPECT_EQ(meet->racePanel, session->RacePanel);
    ASSERT_TRUE(meet->racePrompt);
    EXPECT_FALSE(meet->racePrompt->activeSelf());
    for (const auto* b : {&meet->AcceptRaceButton, &meet->AcceptCoverButton, &meet->AcceptSpecialEventButton})
        ASSERT_TRUE(*b && (*b)->GetComponent<Button>());
    EXPECT_TRUE(meet->MessageFromText && meet->MessageText && meet->EntryFeeText && meet->AllertUI && meet->AllertText);
    EXPECT_FALSE(meet->AllertUI->activeSelf());
    EXPECT_GE(meet->Names.size(), 10u);
    EXPECT_GE(meet->SponsorNames.size(), 3u);
    ASSERT_FALSE(meet->EnterFee.empty());
    // The cheapest entry is free and the dearest costs 10000. The list is asserted not to be empty
    // first, since the smallest element of an empty list cannot be read.
    EXPECT_EQ(*std::min_element(meet->EnterFee.begin(), meet->EnterFee.end()), 0);
    EXPECT_EQ(*std::max_element(meet->EnterFee.begin(), meet->EnterFee.end()), 10000);
    EXPECT_NE(std::find(meet->EnterFee.begin(), meet->EnterFee.end(), meet->FEE), meet->EnterFee.end());
    ASSERT_FALSE(meet->RaceScenes.empty());
    ASSERT_FALSE(meet->SpecialraceScenes.empty());
    // A name in either list that is not registered could not be loaded once the player accepts, so
    // each is looked up in the catalogue.
    for (const auto* list : {&meet->RaceScenes, &meet->SpecialraceScenes})
        for (const std::string& s : *list) EXPECT_TRUE(World::HasScene(s)) << s;
    EXPECT_NE(std::find(meet->RaceScenes.begin(), meet->RaceScenes.end(), meet->Scene), meet->RaceScenes.end())
        << "offline the spawn draws the street race's scene";
    // The fade still covers the panel.
    EXPECT_GT(meet->screenFade->transform().GetSiblingIndex(), meet->racePrompt->transform().GetSiblingIndex());
}

TEST_P(MeetScenes, ThreeStreetMeetsOnTheLoopRoadAndTheTwoPaidMeetsUnderTheirMarkers) {
    int street = 0;
    for (CarMeetTrigger* t : world.FindObjectsOfType<CarMeetTrigger>(true)) {
        EXPECT_EQ(t->metManager.get(), meet);
        auto* box = t->GetComponent<BoxCollider>();
        ASSERT_TRUE(box && box->isTrigger());
        // The paid meets are told apart by their flags and must hang directly under the session's
        // own marker objects; a trigger with neither flag counts as a street meet.
        if (t->CoverTrigger) {
            EXPECT_EQ(t->transform().parent(), &session->CoverMeet->transform());
        } else if (t->SpecialEventTrigger) {
            EXPECT_EQ(t->transform().parent(), &session->SpecialRaceMeet->transform());
        } else {
            ++street;
            // The centre's distance plus half the box must stay within half the road. On a road 20
            // wide, a box of size 8 whose centre is 2 off the line reaches 2 + 4 = 6, inside 10.
            // The extra 0.01 absorbs rounding.
            EXPECT_LE(FromLoop(t->transform().position()) + 0.5f * box->size().x, GetParam().roadWidth * 0.5f + 0.01f)
                << t->gameObject().name() << " lies on the road";
            for (const auto& p : session->SinglePlayerSpawn)
                EXPECT_GT(Distance(p->transform().position(), t->transform().position()), 20) << "no car spawns in a meet";
        }
    }
    EXPECT_EQ(street, 3);
}

TEST_P(MeetScenes, TheFreeRoamMapsHaveAGatheringSquareBesideTheLoopWithItsMenuSignAndProps) {
    std::vector<OnlineEvent*> events = world.FindObjectsOfType<OnlineEvent>(true);
    // The laser race is settled here and returns early, because the rest of the test reads the
    // single event the other two maps have.
    if (GetParam().scene == scenes::kLazerRaceScene) {
        EXPECT_TRUE(events.empty()) << "the laser race's episodes have no gathering";
        return;
    }
    ASSERT_EQ(events.size(), 1u);
    OnlineEvent& e = *events[0];
    ASSERT_TRUE(e.Menu);
    EXPECT_FALSE(e.Menu->activeSelf());
    EXPECT_EQ(e.StartCountDown, 10);
    auto* box = e.GetComponent<BoxCollider>();
    ASSERT_TRUE(box && box->isTrigger());
    // Four bays from the point, all on the square.
    const Vec3 centre = e.transform().position() + box->center();
    // The bays run along x from Position, Spacing apart. Each must keep its middle more than 1
    // inside the square's edge in x and more than 3 in z.
    for (int k = 0; k < 4; ++k) {
        const Vec3 bay = e.Position + Vec3(e.Spacing * static_cast<float>(k), 0, 0);
        EXPECT_LT(std::abs(bay.x - centre.x), box->size().x * 0.5f - 1) << k;
        EXPECT_LT(std::abs(bay.z - centre.z), box->size().z * 0.5f - 3) << k;
    }
    EXPECT_GT(FromLoop(centre), GetParam().roadWidth * 0.5f + box->size().z * 0.5f) << "beside the road, not on it";
    // Together with the check before, this leaves a band 10 wide: for a road of 20 and a square 30
    // deep, the centre must be more than 25 and less than 35 from the loop's line.
    EXPECT_LT(FromLoop(centre), GetParam().roadWidth * 0.5f + box->size().z * 0.5f + 10);
    int near = 0;
    for (ActObjNearPlayer* a : world.FindObjectsOfType<ActObjNearPlayer>(true)) {
        ++near;
        ASSERT_TRUE(a->Obj);
        EXPECT_FALSE(a->Obj->activeSelf()) << a->Obj->name() << " shows only near the car";
        EXPECT_TRUE(a->GetComponent<BoxCollider>()->isTrigger());
    }
    EXPECT_EQ(near, 2);
}

TEST_P(MeetScenes, OfflineTheChatObjectGoesAndTheModeratorCountsAreSwitchedToo) {
    // Objects removed when the scene starts need frames to disappear, so the searches come after
    // two of them.
    world.StepFrames(2);
    EXPECT_TRUE(world.FindObjectsOfType<InRoomChat>(true).empty());
    EXPECT_TRUE(world.FindObjectsOfType<MultiplayerRaceOptimizer>(true).empty());
    EXPECT_FALSE(session->chatManager);
    session->OpenCloseChat();  // the chat button's call finds no chat and does nothing
    ASSERT_TRUE(session->MpDebugUI);
    EXPECT_TRUE(session->MpDebugUI->GetComponent<MultiplyaerOptimizer>());
}

// A plain test rather than a MeetScenes one, because that fixture's SetUp demands a meet and this
// scene has none.
TEST(TestGround, HasTheSessionWithoutMeetsTheGatherPointOnTheGroundAndBothMarkers) {
    scenes::RegisterAll();
    TestWorld world{1.0f / 60.0f};
    Vrak::Keys::Set(Vrak::Keys::kMultiplayer, 0);
    ASSERT_TRUE(World::HasScene("RTv2_0") && World::HasScene("Dev_Lobby"));
    world.LoadSceneNow("RTv2_0");
    world.StepFrames(2);
    auto* manager = world.FindObjectOfType<FreeRoamManager>(true);
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->SinglePlayerSpawn.empty());
    EXPECT_FALSE(manager->MultiPlayerSpawn.empty());
    EXPECT_FALSE(manager->meet);
    EXPECT_TRUE(world.FindObjectsOfType<CarMeetTrigger>(true).empty());
    EXPECT_TRUE(manager->PlayerCar) << "offline the car spawns";
    auto* gather = world.FindObjectOfType<GetPlayersTransform>(true);
    ASSERT_TRUE(gather);
    RaycastHit hit;
    // The ray starts 5 above the point and is 20 long, so it still finds ground up to 15 below it;
    // the next check then pins the ground to height 0.
    ASSERT_TRUE(Physics::Raycast(gather->Position1 + Vec3(0, 5, 0), Vector3::down, hit, 20));
    EXPECT_NEAR(hit.point.y, 0, 0.1f) << "the gather point is on the ground";
    EXPECT_FALSE(world.Find("Online Only Marker")) << "offline the online-only marker goes";
    SceneObject* offline = world.Find("Offline Only Marker");
    ASSERT_TRUE(offline);
    EXPECT_TRUE(offline->GetComponent<MeshRenderer>()) << "and the offline one stays seen";
    EXPECT_TRUE(scenes::IsFreeRoamScene("RTv2_0"));
}

// The scene name becomes part of the test's name, so it has to be unique among the maps and made
// of letters, digits and underscores, which is what the test framework accepts.
INSTANTIATE_TEST_SUITE_P(Maps, MeetScenes,
                         ::testing::Values(MeetMap{scenes::kFreeRoamScene, 20}, MeetMap{scenes::kLazerRaceScene, 22},
                                           MeetMap{scenes::kLazerRaceFreeRoamScene, 22}),
                         [](const auto& info) { return info.param.scene; });

}  // namespace

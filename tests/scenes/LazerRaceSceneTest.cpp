// The laser-race map as shipped and the run it holds: the episodes, the gate, the clock,
// the pads filled by drifting, the guide line's targets and the rewards.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "online/FreeRoamManager.h"
#include "online/LazerRaceManager.h"
#include "online/PathRender.h"
#include "online/PlatformManager.h"
#include "platform/physics/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/NavMeshSurface.h"
#include "platform/store/SettingsStore.h"
#include "scenes/LazerRaceRun.h"
#include "scenes/LazerRaceScene.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;
namespace Keys = Vrak::Keys;

namespace {

// Loads the laser-race map for a chosen episode and drives its manager directly, mostly without a
// moving car. Time passes only through the world's steps of 0.02 s, while pads can be charged by
// hand with no time passing.
class LazerRaceMap : public ::testing::Test {
protected:
    void SetUp() override {
        // A function-local static is initialised once per process, so the scenes are registered a
        // single time although SetUp runs before each test.
        static const bool once = [] {
            scenes::RegisterAll();
            return true;
        }();
        (void)once;
        Log::SetQuiet(true);
        Keys::Set(Keys::kMultiplayer, 0);
    }
    void TearDown() override { Log::SetQuiet(false); }
    // The episode is stored before the scene loads, since the manager takes its choice from there.
    // Each call points the manager member at the newly loaded scene, which is the one FillAll and
    // Clock then use.
    LazerRaceManager& Load(int episode) {
        Keys::Set(Keys::kLRSelectedEpisode, episode);
        world.LoadSceneNow(scenes::kLazerRaceScene);
        world.StepFrame();
        manager = world.FindObjectOfType<LazerRaceManager>();
        EXPECT_TRUE(manager);
        return *manager;
    }
    void Seconds(float s) { world.StepSeconds(s); }
    // Every pad of the episode filled, as drifting would.
    void FillAll() {
        for (auto& p : manager->Episodes[manager->SelectedEpisode].Platforms) {
            // No car has driven onto the pad, so its controller is handed over here.
            p->controller = manager->CarController;
            // A drifting call of 0.02 s adds 0.4 energy on average, so 250 calls reach 100 and the
            // 251st completes the pad. 260 leaves a small margin.
            for (int k = 0; k < 260; ++k) p->Charge(true, 0.02f);
        }
    }
    std::string Clock() const { return manager->TimeLeftUI->text; }
    // The step of 0.02 s is the same one the tests pass to Charge, so 50 calls stand for one
    // second of drifting.
    TestWorld world{1.0f / 50.0f};
    LazerRaceManager* manager = nullptr;
};

TEST_F(LazerRaceMap, HoldsAnEpisodeForEachPickerEntryWithRoundPadsGateSpawnsAndClips) {
    LazerRaceManager& m = Load(1);
    ASSERT_EQ(m.Episodes.size(), 4u) << "as long as the picker's list";
    // Indexed by episode, so episode 3 is expected to hold five pads.
    const size_t pads[] = {1, 3, 4, 5};
    for (size_t e = 0; e < 4; ++e) {
        EXPECT_EQ(m.Episodes[e].Platforms.size(), pads[e]);
        ASSERT_TRUE(m.Episodes[e].EpisodeObj);
        EXPECT_EQ(m.Episodes[e].EpisodeObj->activeSelf(), e == 1) << "only the played episode shows";
        for (auto& p : m.Episodes[e].Platforms) {
            EXPECT_EQ(p->EnergyOn.size(), 1u);
            EXPECT_EQ(p->EnergyOff.size(), 1u);
            EXPECT_EQ(p->Manager.get(), &m);
        }
    }
    EXPECT_GE(m.SinglePlayerSpawn.size(), 4u);
    ASSERT_EQ(m.FinishLines.size(), 3u);
    const Vec3 gate = m.FinishLines[0]->transform().position();
    for (auto& s : m.SinglePlayerSpawn) EXPECT_LT(s->transform().position().x, gate.x) << "behind the gate, facing +X";
    ASSERT_TRUE(m.PlayerCar);
    // A yaw of 90 degrees turns the forward direction from +Z to +X, and the gate has the greater
    // x, so the car faces it.
    EXPECT_NEAR(m.PlayerCar->transform().eulerAngles().y, 90, 0.5f);
    EXPECT_TRUE(m.CarController->NGear) << "held until the start signal";
    ASSERT_EQ(m.TelecronacaClips.size(), 16u);
    for (auto& c : m.TelecronacaClips) EXPECT_TRUE(c);
    for (auto& c : m.PlatformClips) EXPECT_TRUE(c);
    EXPECT_TRUE(m.CountDownSFX);
    EXPECT_EQ(m.menuScene, "CarMenu");
    ASSERT_TRUE(m.PathRender);
    // The guide begins at the first pad of the episode being played, not at that of episode 0.
    EXPECT_EQ(m.PathRender->Target.get(), &m.Episodes[1].Platforms[0]->gameObject());
}

TEST_F(LazerRaceMap, TheGateGoesRedAmberGreenAndTheClockStartsAtTheSignal) {
    LazerRaceManager& m = Load(3);
    EXPECT_TRUE(m.FinishLines[0]->activeSelf());
    EXPECT_EQ(Clock(), "90");
    // The checks sit just past the changes: amber is looked for at 5.1 s and green at 8.1 s, so a
    // frame's rounding cannot decide them.
    Seconds(5.1f);
    EXPECT_TRUE(m.FinishLines[1]->activeSelf());
    EXPECT_FALSE(m.FinishLines[0]->activeSelf());
    EXPECT_TRUE(m.CarController->NGear);
    Seconds(3);
    EXPECT_TRUE(m.FinishLines[2]->activeSelf());
    EXPECT_FALSE(m.CarController->NGear);
    // The signal itself takes nothing off the clock. The first tick comes a second later, so 90
    // still stands at 8.1 s and 89 at 9.1 s.
    EXPECT_EQ(Clock(), "90");
    Seconds(1);
    EXPECT_EQ(Clock(), "89");
}

TEST_F(LazerRaceMap, RunOutOfTimeFailsASecondAfterZeroAndAFinishAfterwardsStaysLost) {
    LazerRaceManager& m = Load(1);
    // Starting with an empty clock spares the test the whole run. The signal comes at about 8 s
    // and the failure one second after it, so the run is alive at 8.85 s and over at 9.15 s.
    m.Episodes[1].StartTime = 0;
    m.TimeLeft = 0;
    Seconds(8.85f);
    EXPECT_TRUE(m.IsRacing);
    Seconds(0.3f);
    EXPECT_FALSE(m.IsRacing);
    // With its pads filled the run would now meet the condition for a win, so what holds the
    // unlock back is that the run is already lost.
    FillAll();
    m.CheckFinish();
    Seconds(0.1f);
    EXPECT_EQ(Settings::GetInt(Keys::EpisodeUnlocked(2), 0), 0) << "a lost run unlocks nothing";
}

TEST_F(LazerRaceMap, ArcadeCountsUpAddsTenAPadAndNeverFails) {
    // The mode is stored before Load so that the scene starts in it.
    Keys::Set(Keys::kArcadeMode, 1);
    LazerRaceManager& m = Load(1);
    Seconds(8.1f);
    Seconds(3);
    // Ticks at about 9, 10 and 11 s bring the count to 3 when 11.1 s have passed.
    EXPECT_EQ(m.TimeLeft, 3);
    m.AddTime(10);
    // The text is expected to change within AddTime itself, as no frame is stepped between: 3 + 10
    // gives 13.
    EXPECT_EQ(Clock(), "13");
    EXPECT_EQ(m.TimeToAddUI->text, "+10");
    // Far longer than a timed run lasts; episode 3, for one, starts with 90 seconds.
    Seconds(200);
    EXPECT_TRUE(m.IsRacing);
    Keys::Set(Keys::kArcadeMode, 0);
}

struct RewardCase {
    int episode;
    // Stored as the completed flag before the run: 1 means the last episode was already won once.
    int completedBefore;
    int paid;
};

TEST_F(LazerRaceMap, AWinOpensTheNextEpisodeAndOnlyTheLastPaysOnce) {
    // An episode before the last pays nothing, the last pays on its first win (1000 becomes
    // 51000), and the last won again pays nothing.
    for (RewardCase c : {RewardCase{2, 0, 0}, RewardCase{3, 0, 50000}, RewardCase{3, 1, 0}}) {
        SCOPED_TRACE(c.episode);
        // Clears the unlocks and the money of the previous case, which would otherwise meet this
        // one's expectations by themselves.
        Settings::DeleteAll();
        Keys::Set(Keys::kCompletedLazerRace, c.completedBefore);
        Keys::Set(Keys::kCurrency, 1000);
        LazerRaceManager& m = Load(c.episode);
        // Gets past the start signal at about 8 s, so that the finish is made in a run that has
        // begun.
        Seconds(9);
        FillAll();
        m.CheckFinish();
        // The finish has to count once however often it is reported: a second payment would leave
        // 101000 instead of 51000.
        m.CheckFinish();  // a second collider of the car
        world.StepFrame();
        EXPECT_FALSE(m.IsRacing);
        // The key is written for the number after the played one even at the end: winning episode
        // 3 sets it for 4, though the map's list stops at 3.
        EXPECT_EQ(Settings::GetInt(Keys::EpisodeUnlocked(c.episode + 1), 0), 1);
        EXPECT_EQ(Keys::Get(Keys::kCurrency), 1000 + c.paid);
        EXPECT_FALSE(m.CarController->canControl) << "the car is stopped";
        Seconds(1.5f);  // the last second's tick finds the run over
        EXPECT_NE(m.CountDownUI->text, "TIME OUT");
    }
}

TEST_F(LazerRaceMap, DriftingFillsAPadInFiveSecondsAndStraighteningLosesIt) {
    LazerRaceManager& m = Load(2);
    Seconds(8.1f);
    PlatformManager& pad = *m.Episodes[2].Platforms[0];
    pad.controller = m.CarController;
    // Charge is called directly and the world is not stepped, so the clock cannot tick in between,
    // and the later difference of 10 is the pad's bonus alone.
    const int before = m.TimeLeft;
    for (int k = 0; k < 150; ++k) pad.Charge(true, 0.02f);
    // 150 calls of 0.02 s are 3 of the 5 seconds needed, hence 60 of 100.
    EXPECT_EQ(pad.Energy, 60);
    // One call without drifting loses the whole charge, not just a part of it, so the count below
    // starts again from zero.
    pad.Charge(false, 0.02f);
    EXPECT_EQ(pad.Energy, 0);
    EXPECT_EQ(m.PlatformSource->clip, m.PlatformClips[1]);
    for (int k = 0; k < 250; ++k) pad.Charge(true, 0.02f);
    EXPECT_EQ(pad.Energy, 100);
    // Reaching 100 is not yet completion: that falls to the next drifting call, which also adds
    // the time, swaps the lights and moves the guide on.
    EXPECT_FALSE(pad.Completed);
    pad.Charge(true, 0.02f);
    EXPECT_TRUE(pad.Completed);
    EXPECT_EQ(m.TimeLeft, before + 10);
    EXPECT_TRUE(pad.EnergyOn[0]->activeSelf());
    EXPECT_FALSE(pad.EnergyOff[0]->activeSelf());
    EXPECT_EQ(m.PathRender->Target.get(), &m.Episodes[2].Platforms[1]->gameObject());
    pad.Charge(false, 0.02f);
    EXPECT_EQ(pad.Energy, 100) << "a filled pad stays filled";
}

TEST_F(LazerRaceMap, TheGuideMovesOnAndScansBackToAPadLeftBehind) {
    LazerRaceManager& m = Load(1);
    auto& pads = m.Episodes[1].Platforms;  // A, B, C
    auto target = [&] { return m.PathRender->Target.get(); };
    // The flag is set by hand, so the guide's choice is tested apart from charging, and it changes
    // only when SetPathRenderTarget is called.
    pads[0]->Completed = true;
    m.SetPathRenderTarget();
    EXPECT_EQ(target(), &pads[1]->gameObject());
    pads[2]->Completed = true;
    m.SetPathRenderTarget();
    // C was filled out of order and B is still open, so the guide has to keep to B and may not go
    // on to the gate.
    EXPECT_EQ(m.PathRenderTarget, 1);
    EXPECT_EQ(target(), &pads[1]->gameObject());
    pads[1]->Completed = true;
    m.SetPathRenderTarget();
    EXPECT_EQ(target(), m.FinishLines[0].get());
}

TEST_F(LazerRaceMap, EveryPadIsOnTheNavigationMeshFromTheSpawnsAndEachEpisodeIsWinnable) {
    LazerRaceManager& m = Load(1);
    auto* guide = dynamic_cast<NavMeshGuideAgent*>(m.PathRender->Agent.get());
    ASSERT_TRUE(guide && guide->agent) << "the guide asks the navigation mesh";
    NavMesh* mesh = NavMeshSurface::ForScene(m.gameObject().scene());
    ASSERT_TRUE(mesh) << "the map's mesh was built";
    // The way on the mesh itself, reaching the pad (not a partial way stopping short of it).
    auto way = [&](Vec3 from, Vec3 to, const std::string& what) {
        std::vector<Vec3> corners;
        EXPECT_TRUE(mesh->FindPath(from, to, corners)) << what;
        float length = 0;
        // Sums the legs between neighbouring corners; with fewer than two corners the length stays
        // 0.
        for (size_t k = 1; k < corners.size(); ++k) length += Distance(corners[k - 1], corners[k]);
        // back() on an empty vector is undefined, so a failed search counts as ending where it
        // began and is then reported as stopping short.
        const Vec3 end = corners.empty() ? from : corners.back();
        // Height is left out, so a pad's centre may lie above or below the mesh.
        EXPECT_LT(glm::length(Vec3(end.x - to.x, 0, end.z - to.z)), 3.0f) << what << " stops short";
        return length;
    };
    const Vec3 finish = m.FinishLines[0]->transform().position();
    for (size_t s = 0; s < m.SinglePlayerSpawn.size(); ++s) {
        const Vec3 start = m.SinglePlayerSpawn[s]->transform().position();
        // Starts at 1: the time sum is not made for episode 0.
        for (size_t e = 1; e < m.Episodes.size(); ++e) {
            float length = 0;
            Vec3 from = start;
            for (size_t p = 0; p < m.Episodes[e].Platforms.size(); ++p) {
                const Vec3 pad = m.Episodes[e].Platforms[p]->transform().position();
                length += way(from, pad, "spawn " + std::to_string(s) + ", episode " + std::to_string(e) + ", pad " + std::to_string(p + 1));
                from = pad;
            }
            length += way(from, finish, "the way home of episode " + std::to_string(e));
            const float pads = static_cast<float>(m.Episodes[e].Platforms.size());
            // Reckons with 20 m a second on the way and 5 s of drifting per pad, against the
            // starting clock plus 10 s per pad, with a fifth to spare. For 90 s and five pads, 140
            // s are available, so needed must stay under about 116.7 s, which leaves room for some
            // 1830 m of road.
            const float needed = length / 20 + 5 * pads;
            EXPECT_LT(needed * 1.2f, static_cast<float>(m.Episodes[e].StartTime) + 10 * pads) << "episode " << e;
        }
    }
    // The guide line itself follows the mesh's way to its target.
    const std::vector<Vec3> line = guide->Corners(m.SinglePlayerSpawn[0]->transform().position(),
                                                  m.Episodes[1].Platforms[0]->transform().position());
    std::vector<Vec3> direct;
    ASSERT_TRUE(mesh->FindPath(m.SinglePlayerSpawn[0]->transform().position(), m.Episodes[1].Platforms[0]->transform().position(), direct));
    // Compares the number of corners, not their positions.
    EXPECT_EQ(line.size(), direct.size());
}

TEST_F(LazerRaceMap, TheFreeRoamSceneIsTheSameMapRunByTheCitysManager) {
    // Loaded directly, because the fixture's Load expects a LazerRaceManager, which this scene
    // must not have.
    world.LoadSceneNow(scenes::kLazerRaceFreeRoamScene);
    world.StepFrame();
    EXPECT_FALSE(world.FindObjectOfType<LazerRaceManager>());
    auto* free = world.FindObjectOfType<FreeRoamManager>();
    ASSERT_TRUE(free);
    EXPECT_TRUE(free->IsLazerRace);
    EXPECT_GE(free->SinglePlayerSpawn.size(), 4u);
    EXPECT_GE(free->MultiPlayerSpawn.size(), 4u);
    ASSERT_TRUE(free->PlayerCar);
    // The race core's way back for a fallen car is on this map's loop road.
    EXPECT_NEAR(free->SinglePlayerSpawn[0]->transform().position().z, -5 - 196, 1);
}

}  // namespace

namespace {

// The command line's autopilot in the shipped race: it follows the guide line from the gate
// to the first pad, gets inside it before a fair share of the clock is gone, and circles
// there on the handbrake until its drift has filled the pad, with time still on the clock.
TEST_F(LazerRaceMap, TheAutopilotFollowsTheGuideLineOntoThePadAndFillsItByDrifting) {
    world.System<PhysicsWorld>();
    LazerRaceManager& m = Load(1);
    ASSERT_TRUE(m.PlayerCar);
    scenes::FitLazerRacePilot(*m.PlayerCar, m);
    PlatformManager& pad = *m.Episodes[1].Platforms[0];
    const Vec3 centre = pad.transform().position();
    const float startDistance = Distance(m.PlayerCar->transform().position(), centre);
    // Negative means not yet reached, which is what the ASSERT after the loop looks for.
    double reachedAt = -1;
    // At most 3500 frames, or 70 s at 50 a second, and fewer if the pad fills sooner.
    for (int step = 0; step < 50 * 70 && !pad.Completed; ++step) {
        world.StepFrame();
        const Vec3 at = m.PlayerCar->transform().position();
        // Takes the first moment inside a square of 20 by 20 m round the pad's centre, height
        // ignored. Later entries do not overwrite it.
        if (reachedAt < 0 && std::fabs(at.x - centre.x) < 10 && std::fabs(at.z - centre.z) < 10) reachedAt = world.timeAsDouble();
    }
    ASSERT_GE(reachedAt, 0) << "the car never got onto the pad " << startDistance << " m from the gate; it ended "
                            << Distance(m.PlayerCar->transform().position(), centre) << " m from it";
    EXPECT_LT(reachedAt, 8 + 0.5 * m.Episodes[1].StartTime) << "held until 8 s, then on the guide's way";
    EXPECT_TRUE(pad.Completed) << "drifting on it filled it; energy " << pad.Energy;
    EXPECT_GT(m.TimeLeft, 0);
    EXPECT_EQ(m.PathRender->Target.get(), &m.Episodes[1].Platforms[1]->gameObject()) << "the guide moved on";
}

}  // namespace

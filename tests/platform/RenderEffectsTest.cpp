/*
 * Steps particle, line, trail and animator components through a small test world and checks the
 * state they reach after a known number of frames. The particle tests share a fixture with one
 * system and a step of 0.1 seconds, so expected counts follow by hand from rate, lifetime and
 * step. A system that plays on awake starts only on the first step, which leaves room to set it
 * up. The other tests build worlds of their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Animator.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

class Particles : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so settings do not leak between them. ps is made
    // from world and has to be declared after it.
    TestWorld world{0.1f};
    ParticleSystem& ps = world.Spawn<ParticleSystem>("Smoke");
};

TEST_F(Particles, EmitsAtItsRateAndEachParticleLivesItsLifetime) {
    ps.emissionRate = 10;
    // 0.45 lies between two steps: a particle is 0.4 old after four more frames and 0.5 after
    // five. A lifetime of 0.5 would leave the result to the rounding of summed 0.1 steps.
    ps.startLifetime = 0.45f;
    std::vector<int> counts;
    for (int i = 0; i < 12; ++i) {
        world.StepFrame();
        counts.push_back(ps.particleCount());
    }
    // One particle per frame; each is gone five frames after its birth, so five live at once.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5}));
}

TEST_F(Particles, FractionsOfAParticleCarryOverToLaterFrames) {
    ps.emissionRate = 5;  // half a particle per frame
    ps.startLifetime = 100;
    std::vector<int> counts;
    for (int i = 0; i < 6; ++i) {
        world.StepFrame();
        counts.push_back(ps.particleCount());
    }
    // The amount owed runs 0.5, 1, 1.5, 2, 2.5, 3 and only whole particles are born. The long
    // lifetime keeps deaths out of the count.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2, 2, 3}));
}

TEST_F(Particles, AOneShotCycleStopsEmittingAndEndsWithItsLastParticle) {
    ps.loop = false;
    ps.duration = 0.95f;  // nine frames of one particle; the tenth's half frame owes half of one
    ps.emissionRate = 10;
    ps.startLifetime = 0.45f;
    world.StepSeconds(1.0);
    // Births fall in frames one to nine. After frame ten those from frames six to nine are 0.4 to
    // 0.1 old and live; the one from frame five has reached 0.5.
    EXPECT_EQ(ps.particleCount(), 4);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()) << "still playing while its particles live";
    world.StepSeconds(0.3);
    EXPECT_EQ(ps.particleCount(), 1);
    world.StepSeconds(0.3);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());
}

TEST_F(Particles, StopLetsTheParticlesDieUnlessAskedToClear) {
    ps.startLifetime = 5;
    world.StepSeconds(1.0);
    ASSERT_EQ(ps.particleCount(), 10);
    ps.Stop();
    world.StepSeconds(1.0);
    EXPECT_EQ(ps.particleCount(), 10) << "no new ones, the old ones fly on";
    // Stop ends playing at once, unlike the end of a one-shot cycle, which waits for the last
    // particle; IsAlive covers those still flying.
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.IsAlive());
    ps.Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Particles, PlayOnAwakeWaitsForTheFirstFrameSoABuilderCanTurnItOff) {
    ps.playOnAwake = false;
    world.StepSeconds(1.0);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.Play();
    world.StepSeconds(0.5);
    EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(Particles, EmitWorksWithEmissionOffAndStopsAtTheLimit) {
    ps.emissionEnabled = false;
    ps.maxParticles = 3;
    world.StepSeconds(1.0);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.Emit(1);
    EXPECT_EQ(ps.particleCount(), 1);
    // One lives already, so only two of the ten fit under the limit of three.
    ps.Emit(10);
    EXPECT_EQ(ps.particleCount(), 3);
}

TEST_F(Particles, AStartDelayHoldsTheFirstParticles) {
    ps.Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    ps.startDelay = 0.45f;
    ps.Play();
    world.StepSeconds(0.5);
    EXPECT_EQ(ps.particleCount(), 0) << "the fifth frame emits for half a frame: half a particle";
    world.StepSeconds(0.5);
    // Half a particle was carried over and five more frames owe five, so 5.5 gives five whole
    // ones.
    EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(Particles, ParticlesFlyAlongTheObjectsForwardAxisAndFall) {
    ps.emissionEnabled = false;
    // Without angle and radius the start has no spread, so the end point is known: 4 units a
    // second for one second from x = 10 gives 14.
    ps.shapeAngle = 0;
    ps.shapeRadius = 0;
    ps.startSpeed = 4;
    ps.startColor = Color(1, 0.5f, 0, 1);
    ps.startSize = 0.25f;
    ps.transform().SetPosition({10, 0, 0});
    ps.transform().SetEulerAngles({0, 90, 0});  // forward is +x
    ps.Emit(1);
    world.StepSeconds(1.0);
    ASSERT_EQ(ps.particleCount(), 1);
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(Distance(ps.WorldPosition(p), {14, 0, 0}), 0, 1e-3f);
    EXPECT_EQ(p.color, Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(p.size, 0.25f);

    ps.gravityModifier = 1;
    ps.simulationSpace = ParticleSystemSimulationSpace::World;
    // The first particle must go, or index 0 below would still name it.
    ps.Clear();
    ps.Emit(1);
    world.StepSeconds(1.0);
    Vec3 fallen = ps.WorldPosition(ps.particles()[0]);
    EXPECT_NEAR(fallen.x, 14, 1e-3f);
    EXPECT_LT(fallen.y, -4) << "about g/2 × t², in steps";
    ps.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(ps.WorldPosition(ps.particles()[0]).x, 14, 1e-3f) << "world-space particles stay put";
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
    TestWorld other{0.1f};
    auto& twin = other.Spawn<ParticleSystem>("Smoke");
    world.StepSeconds(1.0);
    other.StepSeconds(1.0);
    // The loop indexes both lists by one count, so unequal counts must end the test here.
    ASSERT_EQ(ps.particleCount(), twin.particleCount());
    for (int i = 0; i < ps.particleCount(); ++i)
        EXPECT_EQ(ps.particles()[i].position, twin.particles()[i].position) << i;
}

TEST_F(Particles, ACopyStartsAfresh) {
    world.StepSeconds(1.0);
    // Without live particles in the source the clone's zero would prove nothing.
    ASSERT_GT(ps.particleCount(), 0);
    SceneObject& copy = world.Instantiate(ps.gameObject());
    auto* clone = copy.GetComponent<ParticleSystem>();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->particleCount(), 0);
    EXPECT_FLOAT_EQ(clone->emissionRate, ps.emissionRate);
}

// ---------------------------------------------------------------- lines and trails

TEST(LineRenderers, PointsOutOfRangeAreLoggedAndLocalPointsFollowTheObject) {
    TestWorld world;
    auto& line = world.Spawn<LineRenderer>("Guide");
    line.SetPositionCount(2);
    line.SetPosition(1, {0, 0, 5});
    LogCapture log;
    line.SetPosition(2, {1, 1, 1});
    EXPECT_EQ(line.GetPosition(-1), Vector3::zero);
    EXPECT_EQ(log.Count("out of range"), 2);
    EXPECT_EQ(line.positionCount(), 2);

    line.useWorldSpace = false;
    line.transform().SetPosition({1, 0, 0});
    line.transform().SetEulerAngles({0, 90, 0});
    std::vector<Vec3> world1 = line.WorldPositions();
    // A quarter turn about y takes local (0, 0, 5) to (5, 0, 0); the position adds 1.
    EXPECT_NEAR(Distance(world1[1], {6, 0, 0}), 0, 1e-4f);
    line.startWidth = 2;
    line.endWidth = 0;
    line.widthMultiplier = 0.5f;
    // Halfway from 2 to 0 is 1, times the multiplier 0.5.
    EXPECT_FLOAT_EQ(line.WidthAt(0.5f), 0.5f);
}

TEST(TrailRenderers, KeepOnlyTheLastSecondsOfPath) {
    TestWorld world{0.1f};
    auto& trail = world.Spawn<TrailRenderer>("Trail");
    trail.time = 0.5f;
    for (int i = 0; i < 20; ++i) {
        trail.transform().SetPosition({static_cast<float>(i), 0, 0});
        world.StepFrame();
    }
    ASSERT_FALSE(trail.points().empty());
    EXPECT_EQ(trail.points().back().position, Vec3(19, 0, 0));
    for (const auto& p : trail.points()) EXPECT_LE(p.age, 0.5f + 1e-4f);
    // Ages 0 to 0.5 in steps of 0.1 make six points at most.
    EXPECT_LE(trail.positionCount(), 6);

    world.StepFrame();
    EXPECT_GT(trail.points().back().age, 0) << "standing still adds no points";
}

TEST(Animators, ParametersHoldTheirValuesAndTriggersStayUntilReset) {
    TestWorld world;
    auto& animator = world.Spawn<Animator>("Totaled");
    EXPECT_FALSE(animator.GetBool("Start"));
    animator.SetBool("Start", true);
    animator.SetFloat("Speed", 2.5f);
    animator.SetTrigger("Hit");
    world.StepFrames(3);
    EXPECT_TRUE(animator.GetBool("Start"));
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(animator.IsTriggerSet("Hit"));
    animator.ResetTrigger("Hit");
    EXPECT_FALSE(animator.IsTriggerSet("Hit"));
    LogCapture log;
    // The name was first set as a bool, so a float under it is logged.
    animator.SetFloat("Start", 1);
    EXPECT_TRUE(log.Contains("changes its kind"));
}

}  // namespace

// Particles born by the distance their system travels, a system's own generator, settings
// changed mid-run, and what the window is handed to draw: pictures, blending and order.
#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/ParticleBatch.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture2D.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Makes distance the sole source of particles. Zero speed and radius with world space leave each
// one where it was born, and the 100-second life outlasts these tests, so counts and positions
// reflect the travel alone.
ParticleSystem& Carried(TestWorld& world, float perUnit) {
    auto& ps = world.Spawn<ParticleSystem>("Smoke");
    ps.emissionRate = 0;
    ps.emissionRateOverDistance = perUnit;
    ps.startLifetime = 100;
    ps.startSpeed = 0;
    ps.shapeRadius = 0;
    ps.simulationSpace = ParticleSystemSimulationSpace::World;
    return ps;
}

TEST(ParticlesByDistance, ASystemCarriedTenUnitsAtThreePerUnitEmitsThirty) {
    TestWorld world{0.1f};
    auto& ps = Carried(world, 3);
    world.StepFrame();  // the first frame only notes where it is
    for (int i = 0; i < 40; ++i) {
        // Each step of 0.25 units is worth 0.75 of a particle, so the fraction has to carry over
        // between frames; dropping it would give none at all instead of 10 x 3 = 30.
        ps.transform().SetPosition({0, 0, 0.25f * static_cast<float>(i + 1)});
        world.StepFrame();
    }
    EXPECT_EQ(ps.particleCount(), 30);
    // Spread along the way rather than piled where the system stands.
    float nearest = 1e9f;
    // At three per unit the first ones belong within the first unit of the way; a pile at the end
    // point would give 10.
    for (const Particle& p : ps.particles()) nearest = std::min(nearest, p.position.z);
    EXPECT_LT(nearest, 1.0f);
}

TEST(ParticlesByDistance, OnlyTheWayTravelledWhileEmittingCounts) {
    TestWorld world{0.1f};
    auto& ps = Carried(world, 2);
    ps.emissionEnabled = false;
    world.StepFrame();
    // At two per unit these 50 units would be worth 100 particles, and they must not be saved up
    // for when emission comes back on.
    ps.transform().SetPosition({0, 0, 50});  // carried while the tyre grips
    world.StepFrame();
    EXPECT_EQ(ps.particleCount(), 0);
    ps.emissionEnabled = true;
    world.StepFrame();  // standing still
    EXPECT_EQ(ps.particleCount(), 0);
    // Measured from 50, where the system last stood, this is 3 units and so 6 particles.
    ps.transform().SetPosition({0, 0, 53});
    world.StepFrame();
    EXPECT_EQ(ps.particleCount(), 6);
    // The maximum holds however far one frame carries it.
    ps.maxParticles = 10;
    // 447 units would ask for 894 particles, but with 6 alive there is room for just 4 more.
    ps.transform().SetPosition({0, 0, 500});
    world.StepFrame();
    EXPECT_EQ(ps.particleCount(), 10);
}

TEST(ParticleSettings, ChangesMidRunApplyToTheNextParticles) {
    TestWorld world{0.1f};
    auto& ps = world.Spawn<ParticleSystem>("Smoke");
    ps.emissionRate = 10;
    ps.startLifetime = 10;
    world.StepFrame();
    ASSERT_EQ(ps.particleCount(), 1);
    ps.startSize = 3;
    ps.startColor = {1, 0, 0, 0.5f};
    ps.startSpeed = 0;
    ps.emissionRate = 50;
    world.StepFrame();
    // A 0.1-second frame gives 1 particle at rate 10 and then 5 at rate 50. Index 0 is the old one
    // and must keep its size; index 5 is the newest.
    ASSERT_EQ(ps.particleCount(), 6);
    EXPECT_FLOAT_EQ(ps.particles()[0].size, 1);
    EXPECT_FLOAT_EQ(ps.particles()[5].size, 3);
    EXPECT_EQ(ps.particles()[5].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(Magnitude(ps.particles()[5].velocity), 0);
}

TEST(ParticleSettings, ASystemWithItsOwnSeedLeavesTheWorldsStreamAlone) {
    TestWorld plain{0.1f, 7}, smoky{0.1f, 7};
    auto& ps = smoky.Spawn<ParticleSystem>("Smoke");
    ps.emissionRate = 100;
    ps.randomSeed = 99;
    plain.StepFrames(5);
    smoky.StepFrames(5);
    // Without this the comparison below would also pass if nothing had been emitted and no random
    // number drawn.
    EXPECT_GT(ps.particleCount(), 0);
    // Both worlds start from seed 7, so their next draws match only if the smoke took none from
    // the shared stream.
    EXPECT_EQ(plain.random().Value(), smoky.random().Value());
}

class Batches : public ::testing::Test {
protected:
    // Places the system before emitting, because world-space particles stay where they are born.
    // With playOnAwake off, `count` is exactly what it holds; a null material is allowed.
    ParticleSystem& At(const std::string& name, Vec3 position, std::shared_ptr<Material> material, int count) {
        auto& ps = world.Spawn<ParticleSystem>(name);
        ps.transform().SetPosition(position);
        ps.material = std::move(material);
        ps.playOnAwake = false;
        ps.startSpeed = 0;
        ps.shapeRadius = 0;
        ps.startLifetime = 4;
        ps.simulationSpace = ParticleSystemSimulationSpace::World;
        ps.Emit(count);
        return ps;
    }
    TestWorld world{0.1f};
    ParticleView view;  // from the origin, looking along +Z
    std::vector<ParticleBatch> batches;
};

TEST_F(Batches, BlendedSystemsFarToNearThenAdditiveOnesEachWithItsPicture) {
    auto picture = std::make_shared<Texture2D>(2, 2);
    auto smoke = std::make_shared<Material>("Tolvan/Particle");
    smoke->SetMainTexture(picture);
    auto flame = std::make_shared<Material>("Tolvan/ParticleAdditive");
    At("Near Smoke", {0, 0, 5}, smoke, 2);
    // The farthest of all, yet expected last: additive light sums the same in any order, so it can
    // follow the blended systems, which do need far to near.
    At("Flame", {0, 0, 50}, flame, 3);
    At("Far Smoke", {0, 0, 30}, smoke, 1);
    At("Plain", {0, 0, 10}, nullptr, 1);
    At("Empty", {0, 0, 1}, smoke, 0);
    BuildParticleBatches(world, view, batches);
    // Five systems but four batches, as the empty one is left out.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_FLOAT_EQ(batches[0].distance, 30);
    EXPECT_FLOAT_EQ(batches[1].distance, 10);
    EXPECT_FLOAT_EQ(batches[2].distance, 5);
    EXPECT_TRUE(batches[3].additive);
    EXPECT_FALSE(batches[0].additive || batches[1].additive || batches[2].additive);
    EXPECT_EQ(batches[0].texture, picture);
    ASSERT_TRUE(batches[1].texture);  // no picture of its own: a soft dot, not a hard square
    EXPECT_NE(batches[1].texture, picture);
    EXPECT_EQ(batches[3].particles, 3);
    // Four corners for each of the 3 particles.
    EXPECT_EQ(batches[3].mesh.vertexCount(), 12);
    EXPECT_EQ(batches[3].mesh.uv.size(), 12u);
}

TEST_F(Batches, ASystemsParticlesGoFarToNearAndFadeAsTheyDie) {
    auto smoke = std::make_shared<Material>("Tolvan/Particle");
    auto& ps = At("Smoke", {0, 0, 0}, smoke, 0);
    // Emitted near first and far second, so the order checked below has to come from sorting and
    // not from birth.
    ps.startLifetime = 2;
    ps.transform().SetPosition({0, 0, 4});
    ps.Emit(1);
    ps.transform().SetPosition({0, 0, 20});
    ps.Emit(1);
    world.StepSeconds(1.5);  // a quarter of their life left
    BuildParticleBatches(world, view, batches);
    ASSERT_EQ(batches.size(), 1u);
    const Mesh& m = batches[0].mesh;
    ASSERT_EQ(m.vertexCount(), 8);
    // Vertex 4 is the first corner of the second particle.
    EXPECT_GT(m.vertices[0].z, m.vertices[4].z);  // the far one drawn first
    // With 0.5 of 2 seconds left the expected alpha is about 0.5, so it is not simply the share of
    // life remaining, which is 0.25.
    EXPECT_NEAR(m.colors[0].a, 0.5f, 0.05f);
}

TEST_F(Batches, AQualityShareDrawsPartOfEachSystem) {
    At("Smoke", {0, 0, 10}, nullptr, 10);
    // The share applies to the particles within a system: 0.3 of 10 draws 3, and the system still
    // gets its batch.
    view.share = 0.3f;
    BuildParticleBatches(world, view, batches);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].particles, 3);
}

}  // namespace

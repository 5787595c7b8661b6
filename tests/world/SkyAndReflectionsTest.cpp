/*
 * Drives the reflection, sky dome and probe components through a TestWorld frame by frame, then
 * reads back render counts, shared settings and transforms. Most tests build objects, step the
 * world and compare; the face order and RenderToCubemap are called directly. Cubemaps count their
 * own draws per face and in total, which is how a test tells one draw from six. RenderSettings and
 * QualitySettings are shared by the whole process, so the tests that change them run in a fixture
 * that resets both.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/CubemapRender.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/RenderSettings.h"
#include "support/TestWorld.h"
#include "world/FakeDome.h"
#include "world/RealTimeReflection.h"
#include "world/RefreshProbe.h"
#include "world/SkyDome.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// Resets the shared settings after each test while the world member is still alive, because gtest
// runs TearDown before it destroys the fixture. Without the reset, a quality level or reflection
// map set by one test would still be in force in the next.
class LiveReflection : public ::testing::Test {
protected:
    void TearDown() override {
        QualitySettings::Reset();
        RenderSettings::Reset();
    }
    // The camera is disabled, yet the tests still expect face draws, so those must come from the
    // reflection component. The two maps differ in size and name, and comparing pointers shows
    // which one was taken.
    RealTimeReflection& Make() {
        SceneObject& o = world.CreateObject("Reflection Camera");
        o.AddComponent<Camera>().SetEnabled(false);
        auto& live = o.AddComponent<RealTimeReflection>();
        live.LQmap = MakeCubemapTarget(128, "Low");
        live.HQmap = MakeCubemapTarget(256, "High");
        return live;
    }
    TestWorld world;
};

// The order repeats after six frames: 6, 12 and 18 all give PositiveX, while 7 to 11 walk through
// the other five faces.
TEST(ReflectionFaces, FollowTheFrameCountInTheEnginesOrder) {
    struct Case {
        int frame;
        CubemapFace face;
    } cases[] = {{6, CubemapFace::PositiveX}, {12, CubemapFace::PositiveX}, {18, CubemapFace::PositiveX},
                 {11, CubemapFace::NegativeZ}, {7, CubemapFace::NegativeX}, {8, CubemapFace::PositiveY},
                 {9, CubemapFace::NegativeY}, {10, CubemapFace::PositiveZ}};
    for (const Case& c : cases) EXPECT_EQ(RealTimeReflection::FaceAt(c.frame), static_cast<int>(c.face)) << c.frame;
}

TEST_F(LiveReflection, DrawsAllSixFacesFirstThenTheFrameCountsFaceEachFrame) {
    RealTimeReflection& live = Make();
    world.StepFrame();
    const Cubemap& map = *live.LQmap;
    ASSERT_EQ(live.map, live.LQmap);
    // At least one, not exactly one: the first step draws all six faces and then the current
    // frame's face as well, so one of them has been drawn twice and the total is 6 + 1 = 7.
    for (int f = 0; f < kCubemapFaces; ++f) EXPECT_GE(map.renders(f), 1) << "face " << f;
    EXPECT_EQ(map.totalRenders(), kCubemapFaces + 1);
    EXPECT_EQ(RenderSettings::customReflection, live.map) << "the map becomes the scene's reflection";
    for (int k = 0; k < 12; ++k) {
        // Cleared before each step so that the last check in the loop passes only if the component
        // sets the reflection again in that step.
        RenderSettings::customReflection.reset();
        const int before = map.totalRenders();
        world.StepFrame();
        EXPECT_EQ(map.totalRenders(), before + 1) << "one face a frame";
        EXPECT_EQ(map.lastRenderedFace(), RealTimeReflection::FaceAt(world.frameCount()));
        // The check above takes its expected face from FaceAt itself; these frames are pinned to
        // named faces, so a wrong FaceAt cannot agree with itself here.
        if (world.frameCount() == 6 || world.frameCount() == 12) {
            EXPECT_EQ(map.lastRenderedFace(), static_cast<int>(CubemapFace::PositiveX));
        }
        if (world.frameCount() == 11) { EXPECT_EQ(map.lastRenderedFace(), static_cast<int>(CubemapFace::NegativeZ)); }
        EXPECT_EQ(RenderSettings::customReflection, live.map) << "again after each face";
    }
    EXPECT_EQ(live.HQmap->totalRenders(), 0);
}

// Levels 0 and 1 take LQmap and level 2 takes HQmap. Each level gets a fresh world, and the level
// is set before the first step, when the map is chosen.
TEST_F(LiveReflection, TakesTheSharpCubemapFromTheHighestLevels) {
    for (int level : {0, 1, 2}) {
        TestWorld w;
        QualitySettings::SetQualityLevel(level);
        SceneObject& o = w.CreateObject("Reflection Camera");
        o.AddComponent<Camera>();
        auto& live = o.AddComponent<RealTimeReflection>();
        live.LQmap = MakeCubemapTarget(64, "Low");
        live.HQmap = MakeCubemapTarget(128, "High");
        w.StepFrame();
        EXPECT_EQ(live.map, level >= 2 ? live.HQmap : live.LQmap) << "level " << level;
    }
}

// customReflection is shared state that outlives the object, so the component has to clear it on
// removal. The check comes one frame after Destroy.
TEST_F(LiveReflection, LeavesNoCubemapBehindForTheNextScene) {
    RealTimeReflection& live = Make();
    world.StepFrame();
    ASSERT_EQ(RenderSettings::customReflection, live.map);
    Destroy(live.gameObject());
    world.StepFrame();
    EXPECT_EQ(RenderSettings::customReflection, nullptr);
}

// With neither LQmap nor HQmap set, the component must leave a reflection placed by someone else
// alone, over several frames and not just the first.
TEST_F(LiveReflection, WithoutACubemapKeepsTheScenesReflection) {
    auto picture = std::make_shared<Cubemap>(32, "Weather");
    RenderSettings::customReflection = picture;
    SceneObject& o = world.CreateObject("Reflection Camera");
    o.AddComponent<Camera>();
    o.AddComponent<RealTimeReflection>();
    world.StepFrames(3);
    EXPECT_EQ(RenderSettings::customReflection, picture);
}

// A Cubemap built directly is refused, while one from MakeCubemapTarget is accepted. A mask of 0
// fails too, and the final total of 2 shows that it drew nothing. Bit n selects face n: bits 1 and
// 4 draw faces 1 and 4.
TEST(CubemapRendering, APictureIsNoTargetAndAMaskDrawsOnlyItsFaces) {
    TestWorld world;
    SceneObject& o = world.CreateObject("Eye");
    auto& camera = o.AddComponent<Camera>();
    auto picture = std::make_shared<Cubemap>(32, "Picture");
    EXPECT_FALSE(RenderToCubemap(camera, picture));
    auto target = MakeCubemapTarget(32, "Target");
    EXPECT_FALSE(RenderToCubemap(camera, target, 0));
    EXPECT_TRUE(RenderToCubemap(camera, target, (1 << 1) | (1 << 4)));
    EXPECT_EQ(target->renders(1), 1);
    EXPECT_EQ(target->renders(4), 1);
    EXPECT_EQ(target->totalRenders(), 2);
}

// 0.7 * 1300 = 910 goes into x and y, and z keeps its own 5. The eye moves before each step and
// the dome must match it in that same step, so a dome that lags one frame behind fails.
TEST(Domes, TheFakeDomeFollowsItsTargetAndTakesSevenTenthsOfItsFarClipAfterASecond) {
    TestWorld world;
    SceneObject& eye = world.CreateObject("Gameplay Camera");
    eye.AddComponent<Camera>().farClipPlane = 1300;
    SceneObject& domeObject = world.CreateObject("Fake Dome");
    domeObject.transform().SetLocalScale({1, 1, 5});
    domeObject.AddComponent<FakeDome>().target = eye;
    for (int k = 0; k < 27; ++k) {  // 0.9 s
        eye.transform().SetPosition({static_cast<float>(k), 2, -static_cast<float>(k)});
        world.StepFrame();
        EXPECT_EQ(domeObject.transform().position(), eye.transform().position()) << "frame " << k;
    }
    EXPECT_EQ(domeObject.transform().localScale(), Vec3(1, 1, 5)) << "not before the second is out";
    world.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(domeObject.transform().localScale().x, 910);
    EXPECT_FLOAT_EQ(domeObject.transform().localScale().y, 910);
    EXPECT_FLOAT_EQ(domeObject.transform().localScale().z, 5);
}

// The untagged camera is created first and stands 300 up, so a dome that simply took the first
// camera it found would fail. The MainCamera tag decides.
TEST(Domes, TheSkyDomeStaysAtTheMainCamera) {
    TestWorld world;
    SceneObject& other = world.CreateObject("Map Camera");
    other.AddComponent<Camera>();
    other.transform().SetPosition({0, 300, 0});
    SceneObject& main = world.CreateObject("Main Camera");
    main.SetTag("MainCamera");
    main.AddComponent<Camera>();
    SceneObject& dome = world.CreateObject("Sky Dome");
    dome.AddComponent<SkyDome>();
    for (float x : {5.0f, -40.0f, 300.0f}) {
        main.transform().SetPosition({x, 1, 2});
        world.StepFrame();
        EXPECT_EQ(dome.transform().position(), Vec3(x, 1, 2));
    }
}

TEST(Probes, ARefreshDrawsTheProbeOnceAfterItsDelay) {
    struct Case {
        float rate;
        double before, after;  // seconds: not yet drawn, drawn
    } cases[] = {{0, 0, 1.0 / 30}, {2, 1.9, 2.1}};
    for (const Case& c : cases) {
        TestWorld world;
        SceneObject& o = world.CreateObject("Probe");
        auto& probe = o.AddComponent<ReflectionProbe>();
        o.AddComponent<RefreshProbe>().RefreshRate = c.rate;
        world.StepFrame();
        if (c.before > 0) {
            // One frame has already run, so it is taken off: 1/30 + (1.9 - 1/30) = 1.9 s, just
            // short of the delay of 2. The next 0.2 s carry the clock past it.
            world.StepSeconds(c.before - 1.0 / 30);
            EXPECT_EQ(probe.renders(), 0) << "rate " << c.rate;
            world.StepSeconds(c.after - c.before);
        } else {
            world.StepFrame();
        }
        EXPECT_EQ(probe.renders(), 1) << "rate " << c.rate;
        // Five more seconds exceed twice the longest delay in the table, enough for a repeating
        // refresh to show up as a second render.
        world.StepSeconds(5);
        EXPECT_EQ(probe.renders(), 1) << "rate " << c.rate << ": it does not repeat";
        ASSERT_TRUE(probe.texture());
        EXPECT_EQ(probe.texture()->totalRenders(), kCubemapFaces);
    }
}

}  // namespace

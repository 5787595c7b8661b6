/*
 * Checks the choices made before drawing: which lights reach an object per pixel, per vertex or
 * not at all, how many it may have per pixel, how much a light matters to it, and which textures
 * and queue go with a shader name. The functions take what they need as arguments, so several
 * tests are tables whose rows name the rule they hold.
 */
#include <gtest/gtest.h>

#include "platform/render/LightPaths.h"
#include "platform/render/Material.h"
#include "platform/render/ShaderSurface.h"

using namespace tolvan;

namespace {
using P = LightPath;
constexpr auto kAuto = LightRenderMode::Auto;
constexpr auto kPixel = LightRenderMode::ForcePixel;
constexpr auto kVertex = LightRenderMode::ForceVertex;
}  // namespace

TEST(LightPaths, ThePixelCountTakesTheMostImportantAndTheRestGoPerVertex) {
    struct Case {
        const char* what;
        std::vector<LightCandidate> lights;
        int pixelCount;
        std::vector<LightPath> expected;
    };
    // Expected paths stand in the order of the lights given, not by importance. With importances
    // 5, 4, 3, 2 and one pixel light, 5 goes per pixel, 4 and 3 fill the two vertex slots and 2 is
    // off. A forced pixel light of 1 takes the only slot ahead of an automatic light of 5, while a
    // light of importance 0 stays off even when forced.
    const Case cases[] = {
        {"two per pixel by importance", {{kAuto, 1}, {kAuto, 3}, {kAuto, 2}}, 2, {P::Vertex, P::Pixel, P::Pixel}},
        {"none per pixel at the lowest level", {{kAuto, 1}, {kAuto, 3}}, 0, {P::Vertex, P::Vertex}},
        {"forced vertex never per pixel", {{kVertex, 9}, {kAuto, 1}}, 4, {P::Vertex, P::Pixel}},
        {"forced pixel past the count", {{kAuto, 5}, {kPixel, 1}}, 1, {P::Vertex, P::Pixel}},
        {"out of reach lights nothing", {{kAuto, 0}, {kPixel, 0}, {kAuto, 1}}, 4, {P::Off, P::Off, P::Pixel}},
        {"vertex slots run out", {{kAuto, 5}, {kAuto, 4}, {kAuto, 3}, {kAuto, 2}}, 1, {P::Pixel, P::Vertex, P::Vertex, P::Off}},
        {"the shader's room caps a large count", {{kAuto, 3}, {kAuto, 2}, {kAuto, 1}}, 99, {P::Pixel, P::Pixel, P::Vertex}},
        {"equal importance keeps the given order", {{kAuto, 1}, {kAuto, 1}}, 1, {P::Pixel, P::Vertex}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLightPaths(c.lights, c.pixelCount, /*maxPixelLights=*/2, /*maxVertexLights=*/2), c.expected) << c.what;
}

TEST(LightPaths, AWideMeshTakesMorePixelLightsThanTheLevelGivesAnObject) {
    struct Case {
        const char* what;
        int pixelCount;
        float radius;
        int expected;
    };
    // From kWideMeshRadius on, that radius included, the result is the larger of the level's count
    // and 12: 2 becomes 12 and 16 stays. A count of 0 stays 0, so a level that turns pixel lights
    // off is respected.
    const Case cases[] = {
        {"an ordinary object keeps the level's count", 2, 3, 2},
        {"a road takes the wide count", 2, 500, 12},
        {"just wide enough", 2, kWideMeshRadius, 12},
        {"a level's count above the wide one stays", 16, 500, 16},
        {"no pixel lights stays none, however wide", 0, 500, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PixelLightBudget(c.pixelCount, c.radius, 12), c.expected) << c.what;
}

TEST(LightPaths, ImportanceFallsWithDistanceAndEndsAtTheRange) {
    Light lamp;
    lamp.type = LightType::Spot;
    lamp.range = 20;
    lamp.intensity = 2;
    // The lamp hangs 7 above the focus: the first object is 7 away, the second about 12.2, both
    // inside the range of 20.
    const Vec3 at(0, 7, 0), focus(0, 0, 0);
    const float under = LightImportance(lamp, at, {0, 0, 0}, 1, focus);
    const float aside = LightImportance(lamp, at, {10, 0, 0}, 1, focus);
    EXPECT_GT(under, aside);
    EXPECT_GT(aside, 0);
    EXPECT_EQ(LightImportance(lamp, at, {40, 0, 0}, 1, focus), 0) << "beyond its range";
    // The centre is about 40.6 away; less a radius of 30 that leaves 10.6, inside 20, while a
    // radius of 1 does not bring it in.
    EXPECT_GT(LightImportance(lamp, at, {40, 0, 0}, 30, focus), 0) << "a large object reaches into its range";
    EXPECT_GT(under, LightImportance(lamp, at, {0, 0, 0}, 1, {200, 0, 0})) << "far from where the viewer looks";
    lamp.type = LightType::Directional;
    EXPECT_EQ(LightImportance(lamp, at, {0, 0, 0}, 1, focus), 0) << "the sun is lit apart";
    // The type changes first, so that the zero below comes from the intensity and not from a
    // directional light.
    lamp.type = LightType::Point;
    lamp.intensity = 0;
    EXPECT_EQ(LightImportance(lamp, at, {0, 0, 0}, 1, focus), 0);
}

TEST(ShaderSurface, EachShaderReadsItsOwnPropertiesAndQueue) {
    struct Case {
        const char* shader;
        SurfaceKind kind;
        bool mainTex2, detail, bump, second, reflection, emission;
        int queue;
    };
    // An unknown name falls back to Standard at queue 2000 with no extra texture. Variants of one
    // kind can differ in what they read: WaterMedium takes a second texture where WaterHigh takes
    // a bump map.
    const Case cases[] = {
        {"Tolvan/RoadHigh", SurfaceKind::Road, true, false, true, false, true, false, 2000},
        {"Tolvan/Road", SurfaceKind::Road, true, false, false, false, true, false, 2000},
        {"Tolvan/StockDetail", SurfaceKind::Standard, false, true, false, false, false, false, 2000},
        {"Tolvan/Building", SurfaceKind::Building, false, false, false, false, true, true, 2000},
        {"Tolvan/StockDiffuse", SurfaceKind::Standard, false, false, false, false, false, false, 2000},
        {"Tolvan/WaterMedium", SurfaceKind::Water, false, false, false, true, false, false, 2998},
        {"Tolvan/WaterHigh", SurfaceKind::Water, false, false, true, false, false, false, 2998},
        {"Tolvan/LightBeam", SurfaceKind::Glow, false, false, false, false, false, false, 3000},
        {"Tolvan/RainStreak", SurfaceKind::Rain, false, false, false, false, false, false, 3000},
        {"Something/Unknown", SurfaceKind::Standard, false, false, false, false, false, false, 2000},
    };
    for (const Case& c : cases) {
        const ShaderSurface s = SurfaceOf(c.shader);
        EXPECT_EQ(s.kind, c.kind) << c.shader;
        EXPECT_EQ(s.mainTex2, c.mainTex2) << c.shader;
        EXPECT_EQ(s.detailTex, c.detail) << c.shader;
        EXPECT_EQ(s.bumpMap, c.bump) << c.shader;
        EXPECT_EQ(s.secondTex, c.second) << c.shader;
        EXPECT_EQ(s.reflectionMask, c.reflection) << c.shader;
        EXPECT_EQ(s.emissionTex, c.emission) << c.shader;
        EXPECT_EQ(s.queue, c.queue) << c.shader;
    }
}

TEST(ShaderSurface, AMaterialsOwnQueueWinsOverItsShaders) {
    Material water("Tolvan/WaterHigh");
    // No queue was set on this material, so the shader's value shows through.
    EXPECT_EQ(RenderQueueOf(water), 2998);
    Material road("Tolvan/Road");
    road.renderQueue = 1990;
    EXPECT_EQ(RenderQueueOf(road), 1990);
}

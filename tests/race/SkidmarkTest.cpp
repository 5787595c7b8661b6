/*
 * Exercises the ring of skid sections and the mesh built from it. AddSkidMark stores a section in
 * the next slot, links it to the slot passed in and writes the quad between the two into arrays on
 * the CPU; the following frame uploads them once and clears the updated flag. The tests therefore
 * read the arrays straight after adding, but step a frame before looking at the mesh.
 */
#include <gtest/gtest.h>

#include "race/Skidmark.h"
#include "support/TestWorld.h"

namespace Vrak {
namespace {

using tolvan::testing::TestWorld;

class SkidmarkRing : public ::testing::Test {
protected:
    TestWorld world;
    Skidmark* marks = nullptr;
    const Vec3 up{0, 1, 0};

    void SetUp() override {
        marks = &world.Spawn<Skidmark>("Skidmarks");
        marks->skidmarksMaterial = std::make_shared<Material>("Skidmarks");
        // The material is assigned first and this frame then lets the component set itself up, so
        // the tests start with its mesh in place.
        world.StepFrame();
    }
    // A strip of sections one `spacing` apart along +z, from slot markIndex on.
    int Strip(int sections, float spacing = 2, float x = 0, float intensity = 1) {
        int last = -1;
        // Each returned slot is the next call's link. A spacing under one metre would return the
        // same slot again and add no section.
        for (int i = 0; i < sections; ++i) last = marks->AddSkidMark({x, 0, spacing * i}, up, intensity, last);
        return last;
    }
    const Mesh& mesh() const { return *marks->marksMesh; }
};

TEST_F(SkidmarkRing, BuildsAnUnshadedRendererAndAnEmptyDynamicMesh) {
    auto* filter = marks->GetComponent<MeshFilter>();
    auto* renderer = marks->GetComponent<MeshRenderer>();
    ASSERT_TRUE(filter && renderer);
    EXPECT_EQ(filter->sharedMesh, marks->marksMesh);
    EXPECT_TRUE(mesh().isDynamic());
    EXPECT_EQ(renderer->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows);
    EXPECT_EQ(renderer->lightProbeUsage, LightProbeUsage::Off);
    EXPECT_EQ(renderer->sharedMaterial(), marks->skidmarksMaterial);
    // 1024 slots with four vertices and six triangle indices each, allocated in full from the
    // start.
    EXPECT_EQ(marks->vertices.size(), 4096u);
    EXPECT_EQ(marks->triangles.size(), 6144u);
    // Nothing marked, nothing uploaded.
    world.StepFrames(3);
    EXPECT_EQ(mesh().vertexCount(), 0);
}

TEST_F(SkidmarkRing, IntensityIsTheWholePartOfItsByteValue) {
    struct Case {
        float intensity;
        int stored;
    };
    // 0.5 × 255 = 127.5 is cut to 127, not rounded to 128, and 1.7 is clamped to 1 first.
    for (Case c : {Case{1.7f, 255}, Case{1, 255}, Case{0.5f, 127}, Case{0, 0}}) {
        const int slot = marks->AddSkidMark({0, 0, 0}, up, c.intensity, -1);
        EXPECT_EQ(marks->skidmarks[slot].Intensity, c.stored) << c.intensity;
    }
    const int before = marks->markIndex;
    // A negative intensity uses no slot, while zero still takes one.
    EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, up, -0.1f, -1), -1);
    EXPECT_EQ(marks->markIndex, before);
}

TEST_F(SkidmarkRing, PointsCloserThanAMetreReturnThePreviousSlot) {
    marks->AddSkidMark({5, 0, 0}, up, 1, -1);  // slot 0 is never distance-tested
    const int first = marks->AddSkidMark({0, 0, 0}, up, 1, -1);
    ASSERT_EQ(first, 1);
    // At 0.9 m the previous slot comes back and the ring does not advance; exactly 1 m already
    // counts as far enough.
    EXPECT_EQ(marks->AddSkidMark({0, 0, 0.9f}, up, 1, first), first);
    EXPECT_EQ(marks->markIndex, 2);
    EXPECT_EQ(marks->AddSkidMark({0, 0, 1.0f}, up, 1, first), 2);
}

TEST_F(SkidmarkRing, StripsBecomeVisibleFromTheirThirdSection) {
    const int a = marks->AddSkidMark({0, 0, 0}, up, 1, -1);
    EXPECT_FALSE(marks->updated);  // a strip's first section writes no quad
    EXPECT_EQ(marks->skidmarks[a].Pos, Vec3(0, Skidmark::GROUND_OFFSET, 0));
    EXPECT_EQ(marks->skidmarks[a].LastIndex, -1);

    const int b = marks->AddSkidMark({0, 0, 2}, up, 0.5f, a);
    EXPECT_TRUE(marks->updated);
    // The first section's edges sit on the second's centre line: a quad of no area.
    const int vb = 4 * b;
    // Equal left corners and equal right corners leave the quad without length, which is why a
    // strip shows nothing before its third section.
    EXPECT_EQ(marks->vertices[vb + 0], marks->vertices[vb + 2]);
    EXPECT_EQ(marks->vertices[vb + 1], marks->vertices[vb + 3]);

    const int c = marks->AddSkidMark({0, 0, 4}, up, 1, b);
    const int v = 4 * c;
    const Skidmark::MarkSection& prev = marks->skidmarks[b];
    const Skidmark::MarkSection& own = marks->skidmarks[c];
    // The first two vertices are copied from the previous section and the last two from the new
    // one, so neighbouring quads share an edge without gaps.
    EXPECT_EQ(marks->vertices[v + 0], prev.Posl);
    EXPECT_EQ(marks->vertices[v + 1], prev.Posr);
    EXPECT_EQ(marks->vertices[v + 2], own.Posl);
    EXPECT_EQ(marks->vertices[v + 3], own.Posr);
    EXPECT_NEAR(Distance(own.Posl, own.Posr), Skidmark::MARK_WIDTH, 1e-5f);
    EXPECT_NEAR(Distance(marks->vertices[v + 0], marks->vertices[v + 2]), 2, 1e-5f);
    EXPECT_EQ(marks->tangents[v + 2], own.Tangent);
    EXPECT_EQ(own.Tangent.w, 1);
    // Alpha carries the intensity at each end, fading here from 0.5 (127) to 1 (255) along the
    // quad.
    EXPECT_EQ(marks->colors[v + 0].a, 127);
    EXPECT_EQ(marks->colors[v + 2].a, 255);
    EXPECT_EQ(marks->colors[v + 2].r, 0);
    EXPECT_EQ(marks->uvs[v + 1], Vec2(1, 0));
    EXPECT_EQ(marks->uvs[v + 2], Vec2(0, 1));
    const int t = 6 * c;
    // For slot 2 the vertices start at 8 and the indices at 12, giving the triangles 8, 10, 9 and
    // 10, 11, 9.
    EXPECT_EQ(std::vector<int>(marks->triangles.begin() + t, marks->triangles.begin() + t + 6),
              (std::vector<int>{v, v + 2, v + 1, v + 2, v + 3, v + 1}));
}

TEST_F(SkidmarkRing, WrapsToSlotZeroAfter1024Sections) {
    // Passing -1 keeps the sections unlinked, so the distance test does not swallow these
    // identical points. The calls fill slots 0 to 1023, and the next one overwrites the oldest.
    for (int i = 0; i < Skidmark::MAX_MARKS; ++i) marks->AddSkidMark({0, 0, 0}, up, 1, -1);
    EXPECT_EQ(marks->markIndex, 0);
    EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, up, 1, -1), 0);
}

TEST_F(SkidmarkRing, AnIndexOutsideTheRingStartsANewStrip) {
    // 1024 is the first index past the end. Using such a value as a link would read outside the
    // section array.
    for (int bad : {1024, 5000, -7}) {
        const int slot = marks->AddSkidMark({0, 0, 0}, up, 1, bad);
        EXPECT_EQ(marks->skidmarks[slot].LastIndex, -1) << bad;
    }
}

TEST_F(SkidmarkRing, UploadsOnceAFrameWithBoundsThatNeverCull) {
    Strip(3);
    world.StepFrame();
    EXPECT_FALSE(marks->updated);
    // The whole ring is uploaded even for three sections, since unused slots are part of the
    // fixed-size arrays.
    EXPECT_EQ(mesh().vertexCount(), 4096);
    EXPECT_EQ(mesh().triangles.size(), 6144u);
    // Slot 2's third vertex: the byte 255 in the component's array reads as 1.0 in the mesh.
    EXPECT_EQ(mesh().colors[4 * 2 + 2].a, 1.0f);
    EXPECT_EQ(mesh().bounds.extents, Vec3(5000));
    EXPECT_TRUE(marks->haveSetBounds);
}

TEST_F(SkidmarkRing, ClearDropsTheMarksButKeepsTheRingPosition) {
    Strip(3);
    world.StepFrame();
    marks->ClearSkidmarks();
    // Clearing empties the mesh at once, without waiting for a frame.
    EXPECT_EQ(mesh().vertexCount(), 0);
    EXPECT_EQ(marks->markIndex, 3);
    EXPECT_EQ(marks->vertices[4 * 2], Vec3(0));
    // Continues in slots 3 to 5. The next upload has to restore both the vertices and the large
    // bounds, or the new marks could be culled.
    Strip(3, 2, 10);
    world.StepFrame();
    EXPECT_EQ(mesh().vertexCount(), 4096);
    EXPECT_EQ(mesh().bounds.extents, Vec3(5000));
}

}  // namespace
}  // namespace Vrak

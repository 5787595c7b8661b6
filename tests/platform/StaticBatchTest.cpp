// Still scenery merged for drawing: what a batch holds, what may join one, and what breaks it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/window/StaticBatch.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::gl::StaticBatch;
using tolvan::gl::StaticBatches;

namespace {

// Fixture with one world and one StaticBatches. The pieces share the cube mesh and usually the
// stone material, so by default they are alike and a test has to change one thing to set a piece
// apart.
class StaticBatchTest : public ::testing::Test {
protected:
    StaticBatchTest() { world.System<PhysicsWorld>(); }

    // Places a cube with the given material and returns its renderer, so a test can still change
    // shadows, layer or lightmap before the first frame runs.
    MeshRenderer& Piece(const char* name, Vec3 at, std::shared_ptr<Material> material, Vec3 scale = {1, 1, 1},
                        Vec3 euler = {0, 0, 0}) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        o.transform().SetEulerAngles(euler);
        o.transform().SetLocalScale(scale);
        o.AddComponent<MeshFilter>().sharedMesh = cube;
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(std::move(material));
        return r;
    }
    // Frames as the renderer sees them: the batches are looked at once each.
    void Frames(int n, const std::function<void()>& each = {}) {
        // The change made by each comes before the step and the step before Update, so a piece
        // moved in a round is already in its new place when the batches look at it in that same
        // round.
        for (int i = 0; i < n; ++i) {
            if (each) each();
            world.StepFrame();
            batches.Update(world);
        }
    }
    // Batches form only after pieces have been watched standing still, so this runs two rounds
    // beyond kSettleFrames before a test asks for one.
    void Settle() { Frames(StaticBatches::kSettleFrames + 2); }

    tolvan::testing::TestWorld world;
    std::shared_ptr<Mesh> cube = Mesh::Cube();
    std::shared_ptr<Material> stone = std::make_shared<Material>("Standard");
    // Declared after the world, so it is destroyed before it, while the renderers it has been
    // looking at still exist.
    StaticBatches batches;
};

TEST_F(StaticBatchTest, ABatchHoldsExactlyItsPiecesTrianglesWhereEachStands) {
    MeshRenderer& a = Piece("A", {1, 0, 2}, stone);
    MeshRenderer& b = Piece("B", {5, 1, 3}, stone, {2, 1, 3}, {0, 40, 10});
    MeshRenderer& c = Piece("C", {14, 0, 6}, stone, {1, 0.5f, 1}, {90, 0, 0});
    Settle();
    const StaticBatch* batch = batches.BatchOf(&a);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batches.BatchOf(&b), batch);
    EXPECT_EQ(batches.BatchOf(&c), batch);
    // The count is asserted because sources[1] is read further down.
    ASSERT_EQ(batch->sources.size(), 3u);
    const Mesh& merged = *batch->mesh;
    ASSERT_EQ(merged.triangles.size(), 3 * cube->triangles.size());
    ASSERT_EQ(merged.vertexCount(), 3 * cube->vertexCount());
    // Sources lie one after another in the merged index list. With n indices in a cube, the second
    // source starts at n and the third at 2n.
    size_t first = 0;  // the source's first index in the merged triangles
    for (const StaticBatch::Source& s : batch->sources) {
        const Mat4 model = s.renderer->transform().localToWorldMatrix();
        // Under uneven scale the model matrix would tilt normals, hence the inverse transpose. The
        // result is compared without normalising: B's scale of 2 along x leaves its x normal at
        // length 0.5, and the merged mesh must hold that same value.
        const glm::mat3 normals = glm::mat3(glm::transpose(glm::inverse(model)));
        for (size_t t = 0; t < cube->triangles.size(); ++t) {
            const size_t local = static_cast<size_t>(cube->triangles[t]);
            // Both sides are looked up through their index lists, so the test fixes the order of
            // the triangles but not where the merged vertices are stored.
            const size_t drawn = static_cast<size_t>(merged.triangles[first + t]);
            const Vec3 expected = Vec3(model * Vec4(cube->vertices[local], 1.0f));
            EXPECT_NEAR(Magnitude(merged.vertices[drawn] - expected), 0.0f, 1e-4f) << s.renderer->gameObject().name();
            EXPECT_NEAR(Magnitude(merged.normals[drawn] - normals * cube->normals[local]), 0.0f, 1e-4f);
            EXPECT_EQ(merged.uv[drawn], cube->uv[local]);
        }
        first += cube->triangles.size();
    }
    // Each piece keeps the sphere it is culled and lit by.
    EXPECT_NEAR(Magnitude(batch->sources[1].centre - Vec3(5, 1, 3)), 0.0f, 1e-4f);
    // Half the cube's size times B's scale is (1, 0.5, 1.5), whose length is about 1.87. Rotation
    // does not change it. Reading index 1 relies on sources keeping the order in which the pieces
    // were made.
    EXPECT_NEAR(batch->sources[1].radius, Magnitude(Vec3(0.5f) * Vec3(2, 1, 3)), 1e-4f);
}

TEST_F(StaticBatchTest, PiecesThatDrawDifferentlyNeverShareABatch) {
    auto glass = std::make_shared<Material>("Standard");
    MeshRenderer& a = Piece("A", {0, 0, 0}, stone);
    MeshRenderer& b = Piece("B", {2, 0, 0}, stone);
    MeshRenderer& otherMaterial = Piece("Other material", {4, 0, 0}, glass);
    // A second glass piece is needed: one alone would have no batch, and the comparison with the
    // stone batch would prove nothing.
    Piece("Other material too", {6, 0, 0}, glass);
    MeshRenderer& unshadowed = Piece("No shadows", {8, 0, 0}, stone);
    // This piece and the next two keep the stone material and differ from A in a single property
    // each, so that property alone must keep them out.
    unshadowed.receiveShadows = false;
    MeshRenderer& lightmapped = Piece("Lightmapped", {10, 0, 0}, stone);
    lightmapped.lightmapIndex = 2;
    MeshRenderer& layered = Piece("Other layer", {12, 0, 0}, stone);
    layered.gameObject().SetLayer(9);
    MeshRenderer& far = Piece("Far away", {0, 0, 500}, stone);
    Settle();
    const StaticBatch* batch = batches.BatchOf(&a);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batches.BatchOf(&b), batch);
    EXPECT_EQ(batches.BatchOf(&far), batch);  // the renderer culls each piece on its own
    // A, B and the far one; the three odd stone pieces are not counted in.
    EXPECT_EQ(batch->sources.size(), 3u);
    ASSERT_NE(batches.BatchOf(&otherMaterial), nullptr);
    EXPECT_NE(batches.BatchOf(&otherMaterial), batch);
    // Alone in their kind: nothing to merge with.
    for (const MeshRenderer* r : {&unshadowed, &lightmapped, &layered}) EXPECT_EQ(batches.BatchOf(r), nullptr);
}

TEST_F(StaticBatchTest, WhatMovesOrLooksThroughIsNeverMerged) {
    auto blended = std::make_shared<Material>("Standard");
    blended->renderQueue = 3000;
    auto faded = std::make_shared<Material>("Standard");
    faded->SetColor(Color(1, 1, 1, 0.5f));
    auto glow = std::make_shared<Material>("Tolvan/ParticleAdditive");
    auto mirror = std::make_shared<Material>("Standard");
    // The texture is null, so this case turns on the property being set on the material, not on
    // any picture.
    mirror->SetTexture("_ReflectionTex", nullptr);
    auto fence = std::make_shared<Material>("Standard");
    auto picture = std::make_shared<Texture2D>(2, 2);
    // One pixel of the four is given alpha 0, while the material's own colour is left alone, so
    // the picture is what must rule this material out.
    picture->SetPixel(1, 1, Color(1, 1, 1, 0));
    picture->Apply();
    fence->SetMainTexture(picture);

    // Each case alters a renderer that would otherwise merge. The plain piece must stay first,
    // since the check below expects a batch at index 0 and none elsewhere.
    struct Case {
        const char* name;
        std::function<void(MeshRenderer&)> make;
    } cases[] = {
        {"a plain piece", [](MeshRenderer&) {}},
        {"under a body", [](MeshRenderer& r) { r.gameObject().AddComponent<Rigidbody>(); }},
        {"blended", [&](MeshRenderer& r) { r.SetSharedMaterial(blended); }},
        {"see-through paint", [&](MeshRenderer& r) { r.SetSharedMaterial(faded); }},
        {"see-through picture", [&](MeshRenderer& r) { r.SetSharedMaterial(fence); }},
        {"glowing", [&](MeshRenderer& r) { r.SetSharedMaterial(glow); }},
        {"a mirror", [&](MeshRenderer& r) { r.SetSharedMaterial(mirror); }},
        {"a mesh that changes", [](MeshRenderer& r) {
             // Works on a copy, so that marking it dynamic does not touch the mesh handed out by
             // Mesh::Cube().
             auto own = std::make_shared<Mesh>(*Mesh::Cube());
             own->MarkDynamic();
             r.GetComponent<MeshFilter>()->sharedMesh = own;
         }},
        {"only a shadow", [](MeshRenderer& r) { r.shadowCastingMode = ShadowCastingMode::ShadowsOnly; }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Two pieces alike: a batch of them, or none.
        MeshRenderer& r = Piece(cases[i].name, {0, 0, 0}, stone);
        MeshRenderer& twin = Piece(cases[i].name, {2, 0, 0}, stone);
        cases[i].make(r);
        // The twin gets the same change, so a refusal comes from the change itself and not from
        // the two being different.
        cases[i].make(twin);
        // Group is called directly with just this pair: no frames need to settle, and pieces left
        // in the world by earlier cases play no part.
        EXPECT_EQ(StaticBatches::Group({&r, &twin}).size(), i == 0 ? 1u : 0u) << cases[i].name;
    }
}

TEST_F(StaticBatchTest, APieceThatMovesIsNeverMergedAndOneThatStartsMovingBreaksItsBatch) {
    MeshRenderer& a = Piece("A", {0, 0, 0}, stone);
    MeshRenderer& b = Piece("B", {2, 0, 0}, stone);
    MeshRenderer& c = Piece("C", {4, 0, 0}, stone);
    MeshRenderer& gate = Piece("Swinging gate", {6, 0, 0}, stone);
    float angle = 0;
    // The gate turns 3 degrees before every step, so it is never seen at rest, though it shares
    // mesh and material with the other three.
    Frames(StaticBatches::kSettleFrames + 2, [&] { gate.transform().SetEulerAngles({0, angle += 3, 0}); });
    EXPECT_EQ(batches.BatchOf(&gate), nullptr);
    ASSERT_NE(batches.BatchOf(&a), nullptr);
    EXPECT_EQ(batches.BatchOf(&a)->sources.size(), 3u);

    b.transform().SetPosition({2, 0.5f, 0});
    // One round is enough to break the batch, and A and C lose it along with B although they
    // stayed put.
    Frames(1);
    for (const MeshRenderer* r : {&a, &b, &c}) EXPECT_EQ(batches.BatchOf(r), nullptr) << r->gameObject().name();

    // A piece destroyed breaks its batch too, and a scene load starts the batches afresh.
    MeshRenderer& d = Piece("D", {8, 0, 0}, stone);
    (void)d;
    // A second, separate set of batches does its own settling, with B now at rest in its raised
    // place.
    StaticBatches fresh;
    fresh.Update(world);
    for (int i = 0; i < StaticBatches::kSettleFrames + 2; ++i) {
        world.StepFrame();
        fresh.Update(world);
    }
    ASSERT_NE(fresh.BatchOf(&a), nullptr);
    // The pointer is kept because BatchOf stops returning the batch once it breaks. Reading its
    // broken flag afterwards needs the batch object to outlive the Update that breaks it.
    const StaticBatch* before = fresh.BatchOf(&a);
    world.Destroy(c.gameObject());
    // The step comes between Destroy and Update, so the batches look at the world after the frame
    // in which C was destroyed.
    world.StepFrame();
    fresh.Update(world);
    EXPECT_TRUE(before->broken);
    EXPECT_EQ(fresh.BatchOf(&a), nullptr);
}

}  // namespace

/*
 * Tests the name tag that floats above a car: which badge a reputation earns, where the tag sits,
 * when its close-range parts show and when it removes itself. The band table is checked through a
 * static function; the other tests use a fixture that assembles a complete tag, after which each
 * test supplies the car, the player or the setting it needs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "race/RacerName.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using Vrak::RacerName;

TEST(NameTagBadges, NineBandsSplitAtTheirLowerEdges) {
    // The values come in pairs around each edge, and an edge belongs to the band above it: 5999 is
    // still band 4 while 6000 is band 5. Zero opens band 3, so -1 falls in band 2.
    const std::pair<int, int> cases[] = {
        {-100000, 0}, {-6001, 0}, {-6000, 1}, {-1501, 1}, {-1500, 2}, {-1, 2},   {0, 3},      {1499, 3},   {1500, 4},
        {5999, 4},    {6000, 5},  {19999, 5}, {20000, 6}, {49999, 6}, {50000, 7}, {99999, 7}, {100000, 8}, {2000000000, 8},
    };
    for (auto [rep, band] : cases) EXPECT_EQ(RacerName::ReputationBand(rep), band) << rep;
}

struct NameTags : ::testing::Test {
    // Must stay the first member: car and me are created from it in their initialisers, and
    // members are initialised in declaration order.
    tolvan::testing::TestWorld world;
    SceneObject& car = world.CreateObject("Car");
    SceneObject& me = world.CreateObject("Me");
    RacerName* tag = nullptr;
    SceneObject* nearPart = nullptr;
    std::shared_ptr<Material> shared = std::make_shared<Material>();
    std::vector<std::shared_ptr<Texture>> badges;

    RacerName& MakeTag() {
        // The tag wakes only when this batch ends on return, with its parts already wired. Callers
        // set target or player afterwards, on a tag that is already awake.
        World::AwakeBatch batch(world);
        SceneObject& root = world.CreateObject("Tag");
        tag = &root.AddComponent<RacerName>();
        tag->racerName = root.AddComponent<TextMesh>();
        nearPart = &root.CreateChild("Plate");
        tag->MP = {*nearPart};
        SceneObject& badge = root.CreateChild("Badge");
        badge.AddComponent<MeshRenderer>().SetSharedMaterial(shared);
        tag->RepObj = badge;
        // One texture for each of the nine bands; comparing pointers then tells which band was
        // picked.
        for (int b = 0; b < 9; ++b) badges.push_back(std::make_shared<Texture2D>(2, 2));
        tag->reps = badges;
        return *tag;
    }
};

TEST_F(NameTags, TheBadgeGetsItsBandPictureOnItsOwnMaterial) {
    MakeTag();
    // The last value of band 7, one short of the edge at 100000.
    tag->EnableReputation(99999);
    auto* renderer = tag->RepObj->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial()->GetTexture("_MainTex"), badges[7]);
    EXPECT_EQ(shared->GetTexture("_MainTex"), nullptr) << "the other tags' material is untouched";
}

TEST_F(NameTags, InitializeRidesOnTheCarAboveItFacingItsWay) {
    SceneObject& parking = world.CreateObject("Parking");
    parking.transform().SetPosition({100, 0, 0});
    // Passing false keeps the car's local values, so local x 5 under a parent at 100 becomes world
    // x 105, and the two cannot be confused.
    car.transform().SetParent(&parking.transform(), false);
    car.transform().SetLocalPosition({5, 0, 0});
    car.transform().SetEulerAngles({0, 90, 0});
    MakeTag().target = car;
    tag->Initialize("Ana");
    EXPECT_EQ(tag->racerName->text, "Ana");
    EXPECT_EQ(tag->transform().parent(), &car.transform());
    const Vec3 p = tag->transform().position();
    EXPECT_NEAR(p.x, 105, 1e-3) << "above the car where it stands, not at its local position";
    EXPECT_NEAR(p.y, 1.5f, 1e-3);
    // The half metre lies along world z even though the car is turned by 90 degrees; an offset
    // along the car's own forward axis would show up in x instead.
    EXPECT_NEAR(p.z, 0.5f, 1e-3);
    EXPECT_NEAR(tag->transform().eulerAngles().y, 90, 1e-2);
    car.transform().SetPosition({0, 0, 50});
    EXPECT_NEAR(tag->transform().position().z, 50.5f, 1e-3) << "moves with the car";
}

TEST_F(NameTags, CloseRangePartsShowBetweenFourAndTwentyFiveMetres) {
    MakeTag().player = me;
    world.StepSeconds(0.2);
    // Both limits are inclusive: the parts show at exactly 4 and at exactly 25.
    const std::pair<float, bool> cases[] = {{3, false}, {4, true}, {10, true}, {25, true}, {30, false}};
    for (auto [distance, shown] : cases) {
        me.transform().SetPosition({distance, 0, 0});
        // A full second follows each move, so the switch need not happen in the very next frame.
        world.StepSeconds(1.0);
        EXPECT_EQ(nearPart->activeSelf(), shown) << distance << " m";
    }
}

TEST_F(NameTags, TheNameTagOptionOffRemovesTheTag) {
    // The option has to be stored before MakeTag, because the tag wakes inside it.
    Settings::SetInt("RacerName", 0);
    Ref<SceneObject> root = MakeTag().gameObject();
    world.StepFrames(2);
    EXPECT_FALSE(root);
}

}  // namespace

// The opponents' random looks come from the world's seeded generator: one seed gives every
// opponent the same looks each run, another seed others, and the opponents of one race
// differ from each other.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "garage/RandomAiColor.h"
#include "garage/RandomColor.h"
#include "garage/RandomNeon.h"
#include "garage/RandomTuning.h"
#include "platform/assets/Resources.h"
#include "race/Car_Controller.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// Each opponent's look in one line: its kit, paint, livery, rims and neon.
std::vector<std::string> OpponentLooks(uint64_t seed) {
    // The world lives for this one call, so a second call with the same seed starts the generator
    // afresh instead of carrying on from where the first stopped.
    tolvan::testing::TestWorld world{1.0f / 60.0f, seed};
    Resources::Initialise();
    scenes::RegisterAll();
    // Has to be set before the scene loads, as the grid is filled from it; the test counts on five
    // lines coming back.
    Vrak::Keys::Set(Vrak::Keys::kOpponents, 5);
    world.LoadSceneNow("Ovalis");
    world.StepFrames(5);
    std::vector<std::string> looks;
    for (auto* car : world.FindObjectsOfType<Vrak::Car_Controller>()) {
        SceneObject& root = car->gameObject();
        const auto* kit = root.GetComponent<RandomTuning>();
        const auto* paint = root.GetComponentInChildren<RandomColor>();
        const auto* neon = root.GetComponent<RandomNeon>();
        const auto* rims = root.GetComponent<RandomAiColor>();
        EXPECT_TRUE(kit && paint && neon && rims) << root.name() << " lacks a random look";
        // A car that lacks a script is reported above and then left out, which also makes the list
        // shorter than the five expected.
        if (!kit || !paint || !neon || !rims) continue;
        std::ostringstream line;
        line << root.name() << " kit " << kit->FrontBumperSelected << kit->RearBumperSelected << kit->SideSkirtSelected
             << kit->HoodSelected << kit->RoofSelected << kit->SpoilerSelected << kit->WheelSelected << " paint "
             << paint->color.r << "," << paint->color.g << "," << paint->color.b << " livery " << paint->LiveryIndex
             << " neon " << neon->i;
        // The first active wheel part stands for the set, hence the `break`.
        for (const auto& wheel : rims->WheelsParts)
            if (wheel && wheel->gameObject().activeInHierarchy()) {
                // The texture is written as its address. Equal lines from two calls therefore need
                // the same texture object both times, not just an equal picture.
                line << " rim " << wheel->sharedMaterial()->mainTexture().get();
                break;
            }
        looks.push_back(line.str());
    }
    return looks;
}

TEST(OpponentLooks, OneSeedGivesEveryOpponentTheSameLooksAndAnotherSeedOthers) {
    const auto first = OpponentLooks(41);
    ASSERT_EQ(first.size(), 5u);
    // Whole lines are compared in order, so the cars must also be found in the same order in both
    // runs.
    EXPECT_EQ(OpponentLooks(41), first);
    EXPECT_NE(OpponentLooks(42), first);
    std::set<std::string> paints;
    // Cuts off the name and the kit, because different names alone would make the lines differ. "A
    // kit 0100000 paint 1,0,0 livery 2" is reduced to " paint 1,0,0 livery 2", and the set then
    // drops repeats.
    for (const auto& l : first) paints.insert(l.substr(l.find(" paint ")));
    EXPECT_EQ(paints.size(), first.size()) << "the opponents of one race look different from each other";
}

}  // namespace

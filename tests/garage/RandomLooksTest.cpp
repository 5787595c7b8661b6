/*
 * Checks the components that give traffic, network and menu objects a random look: paint,
 * liveries, neon, body parts, lights and figures. The tests fill in a component's lists, step a
 * frame so that it makes its draw, and compare materials and active objects with the index or
 * colour it drew. In the paint components a controller makes the draw and copies on other pieces
 * follow it, whichever starts first. Textures and materials are mostly compared by pointer, which
 * also shows whether a component changed the model's material or a copy of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "garage/AiCarMaterial.h"
#include "garage/MaterialChangeColorRandom.h"
#include "garage/NetCarMaterial.h"
#include "garage/NetRandomTuning.h"
#include "garage/RandomAiColor.h"
#include "garage/RandomCarTexture.h"
#include "garage/RandomCharacterOnMenu.h"
#include "garage/RandomColor.h"
#include "garage/RandomLightColor.h"
#include "garage/RandomNeon.h"
#include "garage/RandomTuning.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Texture2D.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// Every call makes a new texture, so two pictures with the same name still differ when their
// pointers are compared.
std::shared_ptr<Texture> Picture(const char* name) {
    auto t = std::make_shared<Texture2D>(2, 2);
    t->name = name;
    return t;
}

// A piece of a car with one material of the model, shared until a component copies it.
MeshRenderer& Piece(tolvan::testing::TestWorld& world, const char* name, const std::shared_ptr<Material>& model) {
    auto& r = world.CreateObject(name).AddComponent<MeshRenderer>();
    // The renderer gets the model's material itself and not a duplicate, so a component that
    // painted in place would change every other piece that uses it.
    r.SetSharedMaterial(model);
    return r;
}

// The glow and the shadow are held by Ref, which tests false once the object has been removed.
// That is how the tests tell a removed object from a hidden one.
struct NeonCar {
    RandomNeon* neon;
    Ref<SceneObject> glow, shadow;
};

NeonCar SpawnNeonCar(tolvan::testing::TestWorld& world, int colours) {
    SceneObject& car = world.CreateObject("Car");
    SceneObject& glow = car.CreateChild("Neon");
    auto& projector = glow.AddComponent<MeshRenderer>();
    // Starts hidden, so a glow that is active later was switched on by the component.
    glow.SetActive(false);
    SceneObject& shadow = car.CreateChild("Shadow");
    auto& neon = car.AddComponent<RandomNeon>();
    // The fields are set after the component is added, so the draw has to wait for the first
    // frame.
    neon.NeonProjector = projector;
    neon.Neon = glow;
    neon.Shadow = shadow;
    // The colours differ in red, so the one at index 5 (red 0.5) cannot be mistaken for another.
    for (int k = 0; k < colours; ++k) neon.colors.push_back(Color{0.1f * static_cast<float>(k), 0, 1, 1});
    return {&neon, glow, shadow};
}

// With six colours the draw runs from 0 to 5 and index 5 alone lights the car. Many cars are
// spawned so that both outcomes occur.
TEST(RandomNeon, TheFirstFiveColoursStandForNoNeon) {
    tolvan::testing::TestWorld world;
    std::vector<NeonCar> cars;
    for (int k = 0; k < 240; ++k) cars.push_back(SpawnNeonCar(world, 6));
    world.StepFrame();
    int lit = 0;
    for (const NeonCar& c : cars) {
        const int i = c.neon->i;
        ASSERT_GE(i, 0);
        ASSERT_LT(i, 6);
        if (i == 5) {
            ++lit;
            ASSERT_TRUE(c.glow);
            EXPECT_TRUE(c.glow->activeSelf());
            EXPECT_FALSE(c.shadow) << "the shadow goes with a neon";
            EXPECT_EQ(c.neon->neonMat->GetColor("_Color"), c.neon->colors[5]);
            // The projector must show the very material that was coloured, not one that merely
            // looks like it.
            EXPECT_EQ(c.neon->NeonProjector->sharedMaterial(), c.neon->neonMat);
        } else {
            EXPECT_FALSE(c.glow) << "a draw of " << i << " removes the neon";
            ASSERT_TRUE(c.shadow);
            EXPECT_TRUE(c.shadow->activeSelf());
        }
    }
    // About one car in six.
    EXPECT_GT(lit, 20);
    // 240 cars at one in six give 40 on average with a spread of about 6, so the limits of 20 and
    // 70 leave ample room for chance.
    EXPECT_LT(lit, 70);
}

// Five colours allow draws of 0 to 4, which all mean no neon. An empty list allows no draw at all,
// so nothing is removed and the hidden glow stays hidden.
TEST(RandomNeon, FiveColoursNeverLightAndNoListLeavesTheNeonAlone) {
    tolvan::testing::TestWorld world;
    std::vector<NeonCar> five;
    for (int k = 0; k < 30; ++k) five.push_back(SpawnNeonCar(world, 5));
    NeonCar none = SpawnNeonCar(world, 0);
    world.StepFrame();
    for (const NeonCar& c : five) EXPECT_FALSE(c.glow);
    ASSERT_TRUE(none.glow);
    ASSERT_TRUE(none.shadow);
    EXPECT_FALSE(none.glow->activeSelf());
}

// A controller on the body and a copy on a bumper, created in either order.
class PaintPair : public ::testing::TestWithParam<bool> {};

// Runs once with the controller created first and once with the copy first. The copy's result must
// not depend on which of them the world starts earlier.
TEST_P(PaintPair, TheCopySharesTheControllersDrawWhateverStartsFirst) {
    const bool copyFirst = GetParam();
    tolvan::testing::TestWorld world{1.0f / 30.0f, 7};
    auto model = std::make_shared<Material>();
    const std::vector<std::shared_ptr<Texture>> liveries = {Picture("a"), Picture("b"), Picture("c"), Picture("d")};
    RandomColor* controller = nullptr;
    RandomColor* copy = nullptr;
    auto makeController = [&] {
        controller = &Piece(world, "Body", model).gameObject().AddComponent<RandomColor>();
        controller->LiveryTexture = liveries;
    };
    auto makeCopy = [&] {
        copy = &Piece(world, "Bumper", model).gameObject().AddComponent<RandomColor>();
        copy->Controller = false;
        // Pictures of its own in a list as long as the controller's, so the shared index is valid
        // in both while the textures differ.
        copy->LiveryTexture = {Picture("bumper a"), Picture("bumper b"), Picture("bumper c"), Picture("bumper d")};
    };
    if (copyFirst) {
        makeCopy();
        makeController();
    } else {
        makeController();
        makeCopy();
    }
    // Linked only now because in one of the two orders the controller does not exist when the copy
    // is made. No frame has run yet, so both are still undrawn.
    copy->script = *controller;
    world.StepFrame();

    ASSERT_TRUE(controller->drawn());
    EXPECT_NE(controller->color, Color::black()) << "the copy must not read the controller before its draw";
    const Material& body = *controller->CarMaterial;
    const Material& bumper = *copy->CarMaterial;
    EXPECT_NE(&body, &bumper);
    EXPECT_NE(&body, model.get()) << "each renderer paints its own copy";
    // Exact equality without a tolerance, because the copy takes over the controller's numbers and
    // does not compute its own.
    for (const char* property : {"_Color", "_EmissionColor"}) EXPECT_EQ(body.GetColor(property), bumper.GetColor(property));
    for (const char* property : {"_Glossiness", "_Metallic"}) EXPECT_EQ(body.GetFloat(property), bumper.GetFloat(property));
    EXPECT_EQ(copy->LiveryIndex, controller->LiveryIndex);
    EXPECT_EQ(body.mainTexture(), liveries[static_cast<size_t>(controller->LiveryIndex)]);
    EXPECT_EQ(bumper.mainTexture(), copy->LiveryTexture[static_cast<size_t>(controller->LiveryIndex)])
        << "each piece uses its own list with the shared index";
    EXPECT_FALSE(model->HasProperty("_EmissionColor")) << "the model's material stays as it is";
}

// The name generator turns the parameter into a readable suffix, so a failing report says which
// order broke.
INSTANTIATE_TEST_SUITE_P(FirstFrameOrder, PaintPair, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CopyFirst" : "ControllerFirst"; });

// The controller draws from eight pictures while each copy has one. Only a draw of 0 fits the
// short list; with any other index the copy keeps the stock picture but still takes the
// controller's colour.
TEST(RandomColor, ACopyWithAShortListOrNoControllerKeepsTheModelsPicture) {
    tolvan::testing::TestWorld world;
    auto model = std::make_shared<Material>();
    const auto stock = Picture("stock");
    model->SetMainTexture(stock);
    auto& controller = Piece(world, "Body", model).gameObject().AddComponent<RandomColor>();
    for (int k = 0; k < 8; ++k) controller.LiveryTexture.push_back(Picture("livery"));
    std::vector<RandomColor*> shortCopies;
    // All twelve copies follow one controller, so they share one index and must agree with each
    // other as well.
    for (int k = 0; k < 12; ++k) {
        auto& c = Piece(world, "Mirror", model).gameObject().AddComponent<RandomColor>();
        c.Controller = false;
        c.script = controller;
        c.LiveryTexture = {Picture("only one")};
        shortCopies.push_back(&c);
    }
    // Not a controller and linked to none, so there is no draw it could follow.
    auto& orphan = Piece(world, "Orphan", model).gameObject().AddComponent<RandomColor>();
    orphan.Controller = false;
    world.StepFrame();
    for (RandomColor* c : shortCopies) {
        const auto expected = c->LiveryIndex == 0 ? c->LiveryTexture[0] : stock;
        EXPECT_EQ(c->CarMaterial->mainTexture(), expected);
        EXPECT_EQ(c->CarMaterial->GetColor("_Color"), controller.color);
    }
    // The model never had this property set, so its absence shows that nothing was painted.
    EXPECT_FALSE(orphan.CarMaterial->HasProperty("_Color")) << "no controller: the copy keeps the model's paint";
}

// Each piece is a controller by default and has a material of its own, so the 200 draws are
// independent samples of the ranges.
TEST(RandomColor, DrawsWithinItsRanges) {
    tolvan::testing::TestWorld world;
    std::vector<RandomColor*> pieces;
    for (int k = 0; k < 200; ++k) pieces.push_back(&Piece(world, "Body", std::make_shared<Material>()).gameObject().AddComponent<RandomColor>());
    world.StepFrame();
    std::set<float> reds;
    for (RandomColor* p : pieces) {
        for (float v : {p->color.r, p->color.g, p->color.b, p->metal}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        EXPECT_EQ(p->color.a, 1.0f);
        EXPECT_GE(p->gloss, 0.4f);
        EXPECT_LE(p->gloss, 1.0f);
        // The emission is a colour in 0 to 1 multiplied by 1.5: a channel drawn as 0.6 becomes
        // 0.9, and an alpha of 1 becomes 1.5.
        for (float v : {p->EmitColor.r, p->EmitColor.g, p->EmitColor.b}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.5f);
        }
        EXPECT_FLOAT_EQ(p->EmitColor.a, 1.5f) << "the emission's factor takes alpha too";
        EXPECT_EQ(p->LiveryIndex, 0) << "an empty livery list draws 0 and sets no picture";
        EXPECT_FALSE(p->CarMaterial->mainTexture());
        reds.insert(p->color.r);
    }
    // Guards against all pieces receiving the same draw, while still allowing some values to
    // repeat by chance.
    EXPECT_GT(reds.size(), 150u);
}

// The drawn index selects from EmitTexture here, and the main texture is the fixed one from the
// texture field. The door is a copy, so it indexes its list with the body's draw and takes the
// body's colour.
TEST(NetCarMaterial, TheDrawPicksTheGlowMapAndKeepsTheMainTexture) {
    tolvan::testing::TestWorld world;
    const auto main = Picture("main");
    const std::vector<std::shared_ptr<Texture>> glows = {Picture("g0"), Picture("g1"), Picture("g2")};
    auto& body = Piece(world, "Body", std::make_shared<Material>()).gameObject().AddComponent<NetCarMaterial>();
    body.texture = main;
    body.EmitTexture = glows;
    auto& door = Piece(world, "Door", std::make_shared<Material>()).gameObject().AddComponent<NetCarMaterial>();
    door.Controller = false;
    door.script = body;
    door.EmitTexture = glows;
    world.StepFrame();
    EXPECT_EQ(body.CarMaterial->mainTexture(), main);
    EXPECT_EQ(body.CarMaterial->GetTexture("_EmissionMap"), glows[static_cast<size_t>(body.LiveryIndex)]);
    EXPECT_EQ(door.CarMaterial->GetTexture("_EmissionMap"), glows[static_cast<size_t>(body.LiveryIndex)]);
    EXPECT_EQ(door.CarMaterial->GetColor("_Color"), body.color);
}

// Both pieces carry two material slots, the shell first and the glass second. The copy is created
// before its controller, so it cannot count on the draw having been made when it starts.
TEST(RandomCarTexture, TheControllerDressesBodyAndGlassTheCopyOnlyItsBody) {
    tolvan::testing::TestWorld world;
    auto shell = std::make_shared<Material>(), glass = std::make_shared<Material>();
    const std::vector<std::shared_ptr<Texture>> textures = {Picture("t0"), Picture("t1"), Picture("t2")};
    auto& copyRenderer = Piece(world, "Hood", shell);
    copyRenderer.sharedMaterials.push_back(glass);
    auto& copy = copyRenderer.gameObject().AddComponent<RandomCarTexture>();
    copy.Controller = false;
    auto& bodyRenderer = Piece(world, "Body", shell);
    bodyRenderer.sharedMaterials.push_back(glass);
    auto& body = bodyRenderer.gameObject().AddComponent<RandomCarTexture>();
    body.shader = "Car Paint";
    body.CarTexture = textures;
    body.texture = Picture("glass");
    copy.script = body;
    world.StepFrame();
    ASSERT_TRUE(body.GlassMaterial);
    EXPECT_EQ(body.CarMaterial->shader, "Car Paint");
    EXPECT_EQ(body.GlassMaterial->shader, "Car Paint");
    EXPECT_EQ(body.GlassMaterial->mainTexture(), body.texture);
    EXPECT_EQ(copy.CarMaterial->shader, "Car Paint");
    // The copy has no texture list of its own, so its picture comes from the controller's list;
    // RandomColor, in contrast, looks up the shared index in the copy's own list.
    EXPECT_EQ(copy.CarMaterial->mainTexture(), textures[static_cast<size_t>(body.LiveryIndex)]);
    EXPECT_EQ(copy.LiveryIndex, body.LiveryIndex);
    EXPECT_FALSE(copy.GlassMaterial) << "a copy leaves the glass alone";
    // The controller gave its glass a new shader, yet the material handed in still has the old
    // one, so the change went to a copy.
    EXPECT_EQ(glass->shader, "Standard");
}

TEST(RandomTuning, ShowsOnePartPerCategoryAndOneWheelSetOnEveryWheel) {
    tolvan::testing::TestWorld world{1.0f / 30.0f, 11};
    SceneObject& car = world.CreateObject("Car");
    auto& tuning = car.AddComponent<RandomTuning>();
    // Adds n numbered children to the car and lists them. They start out active, so the component
    // has to hide the ones it did not choose.
    auto parts = [&](RandomTuning::PartList& list, const char* name, int n) {
        for (int k = 0; k < n; ++k) list.emplace_back(&car.CreateChild(name + std::to_string(k)));
    };
    parts(tuning.FrontBumpers, "FrontBumper_", 3);
    parts(tuning.Hoods, "Hood_", 2);
    parts(tuning.spoilers, "Spoiler_", 4);
    parts(tuning.WheelFL, "FL_", 3);
    parts(tuning.WheelFR, "FR_", 3);
    parts(tuning.WheelRL, "RL_", 3);
    parts(tuning.WheelRR, "RR_", 2);  // one set short: its third entry shows nothing
    world.StepFrame();
    auto shown = [](const RandomTuning::PartList& list) {
        int n = 0;
        // activeSelf() is a bool and adds 0 or 1, which makes n the number of parts switched on.
        for (const auto& p : list) n += p->activeSelf();
        return n;
    };
    EXPECT_EQ(shown(tuning.FrontBumpers), 1);
    EXPECT_TRUE(tuning.FrontBumpers[static_cast<size_t>(tuning.FrontBumperSelected)]->activeSelf());
    EXPECT_EQ(shown(tuning.Hoods), 1);
    EXPECT_EQ(shown(tuning.spoilers), 1);
    // A category without parts must get through the draw without failing.
    EXPECT_TRUE(tuning.RearBumpers.empty());
    // Has to hold before the index is used on the three full wheel lists below.
    ASSERT_LT(tuning.WheelSelected, 3);
    for (const auto* wheels : {&tuning.WheelFL, &tuning.WheelFR, &tuning.WheelRL})
        EXPECT_TRUE((*wheels)[static_cast<size_t>(tuning.WheelSelected)]->activeSelf());
    // The rear right list has entries 0 and 1, so a draw of 2 leaves that wheel with nothing to
    // show.
    EXPECT_EQ(shown(tuning.WheelRR), tuning.WheelSelected < 2 ? 1 : 0);

    // An explicit choice replaces the draw: hood 1, spoiler 3 and wheel set 1. The previous hood
    // has to be hidden again.
    tuning.UpdateTuning(0, 0, 0, 1, 0, 3, 1);
    EXPECT_TRUE(tuning.Hoods[1]->activeSelf());
    EXPECT_FALSE(tuning.Hoods[0]->activeSelf());
    EXPECT_TRUE(tuning.spoilers[3]->activeSelf());
    EXPECT_TRUE(tuning.WheelRR[1]->activeSelf());
}

// A wheel record holds the four wheels of one set, so a single index switches them together and a
// car cannot end up with mixed wheels.
TEST(NetRandomTuning, ShowsTheDrawnRecordOfEachCategory) {
    tolvan::testing::TestWorld world;
    SceneObject& car = world.CreateObject("Car");
    auto& tuning = car.AddComponent<NetRandomTuning>();
    for (int k = 0; k < 3; ++k) {
        tuning.TuningCar.Roofs.push_back({&car.CreateChild("Roof")});
        tuning.TuningCar.Wheels.push_back({&car.CreateChild("FR"), &car.CreateChild("RR"), &car.CreateChild("FL"),
                                           &car.CreateChild("RL")});
    }
    world.StepFrame();
    for (int k = 0; k < 3; ++k) {
        // True for exactly one k, so the loop checks that the drawn record shows and also that the
        // other two are hidden.
        const bool drawn = k == tuning.WheelSelected;
        const auto& set = tuning.TuningCar.Wheels[static_cast<size_t>(k)];
        for (const auto& w : {set.WheelFR, set.WheelRR, set.WheelFL, set.WheelRL}) EXPECT_EQ(w->activeSelf(), drawn);
        EXPECT_EQ(tuning.TuningCar.Roofs[static_cast<size_t>(k)].Roof->activeSelf(), k == tuning.RoofSelected);
    }
}

// One decal is drawn for the whole body and one texture for all wheels. Pieces that are switched
// off when the draw happens keep the stock picture.
TEST(RandomAiColor, EveryShownPieceTakesTheSameDecalAndEveryShownWheelTheSameTexture) {
    tolvan::testing::TestWorld world;
    auto paint = std::make_shared<Material>(), rim = std::make_shared<Material>();
    const auto stock = Picture("stock");
    paint->SetMainTexture(stock);
    rim->SetMainTexture(stock);
    auto& ai = world.CreateObject("Car").AddComponent<RandomAiColor>();
    ai.MaterialShader = "Car";
    ai.Decals = {Picture("d0"), Picture("d1"), Picture("d2"), Picture("d3")};
    ai.WheelColors = {Picture("w0"), Picture("w1"), Picture("w2")};
    for (int k = 0; k < 3; ++k) {
        ai.BodyParts.emplace_back(&Piece(world, "Panel", paint));
        // Runs parallel to BodyParts and names the material slot to paint on that piece, here the
        // first.
        ai.BodyMatIndex.push_back(0);
        ai.WheelsParts.emplace_back(&Piece(world, "Rim", rim));
    }
    // The last panel but the first rim are hidden, so skipping has to go by the piece itself and a
    // hidden first entry must not stop the ones after it.
    ai.BodyParts[2]->gameObject().SetActive(false);
    ai.WheelsParts[0]->gameObject().SetActive(false);
    ai.GlassParts = Piece(world, "Glass", std::make_shared<Material>());
    ai.GlassTexture = Picture("glass");
    world.StepFrame();
    const auto decal = ai.BodyParts[0]->sharedMaterial()->mainTexture();
    EXPECT_NE(decal, stock);
    EXPECT_EQ(ai.BodyParts[1]->sharedMaterial()->mainTexture(), decal);
    EXPECT_EQ(ai.BodyParts[2]->sharedMaterial()->mainTexture(), stock) << "a hidden piece is left alone";
    const auto wheel = ai.WheelsParts[1]->sharedMaterial()->mainTexture();
    EXPECT_NE(wheel, stock);
    EXPECT_EQ(ai.WheelsParts[2]->sharedMaterial()->mainTexture(), wheel);
    EXPECT_EQ(ai.WheelsParts[0]->sharedMaterial()->mainTexture(), stock);
    EXPECT_EQ(ai.GlassParts->sharedMaterial()->mainTexture(), ai.GlassTexture);
    EXPECT_EQ(ai.BodyParts[0]->sharedMaterial()->shader, "Car");
    EXPECT_EQ(paint->mainTexture(), stock) << "only the pieces' own copies change";
}

// Unlike the components that copy first, this one writes to the listed materials, so everything
// that shares them changes. The null entry in the list has to be skipped.
TEST(SharedMaterialLooks, AiCarMaterialPaintsTheListedMaterialsThemselves) {
    tolvan::testing::TestWorld world;
    auto a = std::make_shared<Material>(), b = std::make_shared<Material>();
    world.CreateObject("Traffic").AddComponent<AiCarMaterial>().materials = {a, b, nullptr};
    world.StepFrame();
    for (const auto& m : {a, b}) {
        ASSERT_TRUE(m->HasProperty("_Color"));
        EXPECT_EQ(m->GetColor("_Color").a, 1.0f);
        EXPECT_GE(m->GetFloat("_Glossiness"), 0.4f);
        EXPECT_LE(m->GetFloat("_Glossiness"), 1.0f);
        EXPECT_GE(m->GetFloat("_Metallic"), 0.0f);
        EXPECT_LE(m->GetFloat("_Metallic"), 1.0f);
    }
    // Each material gets its own draw; one colour for the whole list would fail here.
    EXPECT_NE(a->GetColor("_Color"), b->GetColor("_Color"));
}

TEST(SharedMaterialLooks, MaterialChangeColorRandomStepsFromBlackEveryChangeTime) {
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    auto glow = std::make_shared<Material>();
    auto& change = world.CreateObject("Sign").AddComponent<MaterialChangeColorRandom>();
    change.materials = {glow};
    change.ChangeTime = 1;
    // Stops at 0.9 s, before the first change is due at 1 s. The following 0.2 s leads to 1.1 s,
    // which leaves room for exactly one change.
    world.StepSeconds(0.9);
    EXPECT_FALSE(glow->HasProperty("_EmissionColor")) << "the first change comes ChangeTime after the start";
    world.StepSeconds(0.2);
    ASSERT_TRUE(glow->HasProperty("_EmissionColor"));
    // This is 0.05. A channel moves that fraction of the way from 0 to a target between 0.5 and 1,
    // so after one change it lies between 0.025 and 0.05.
    const float t = 3.0f / 60.0f;  // frame time x FadeTime
    for (float v : {change.R, change.G, change.B}) {
        EXPECT_GE(v, 0.5f * t - 1e-6f);
        EXPECT_LE(v, t + 1e-6f);
    }
    const Color shown = glow->GetColor("_EmissionColor");
    // The material shows the stored colour times 3, alpha included, so an alpha of 1 turns into 3.
    EXPECT_FLOAT_EQ(shown.r, change.R * 3);
    EXPECT_FLOAT_EQ(shown.a, 3);
    const float first = change.R;
    // Reaches 2.1 s and so takes in the second change. With red at 0.05 or less and a target of at
    // least 0.5, that step can only go up.
    world.StepSeconds(1.0);
    EXPECT_GT(change.R, first) << "each change moves a step further towards a light colour";
}

// The lamp takes the drawn colour as it is, while its shade glows in the same colour 3.5 times as
// strong: a red of 0.4 becomes 1.4. The shade's renderer gets a material of its own, so other
// lamps with the same model keep theirs.
TEST(RandomLightColor, TheLampAndItsShadeGlowInOneRandomColour) {
    tolvan::testing::TestWorld world;
    auto shade = std::make_shared<Material>();
    SceneObject& lamp = world.CreateObject("Lamp");
    auto& light = lamp.AddComponent<Light>();
    auto& random = lamp.AddComponent<RandomLightColor>();
    random.Render = Piece(world, "Shade", shade);
    random.Emit = Picture("emit");
    world.StepFrame();
    EXPECT_EQ(light.color, random.color);
    EXPECT_EQ(random.color.a, 1.0f);
    ASSERT_TRUE(random.Material);
    EXPECT_NE(random.Material, shade);
    const Color e = random.Material->GetColor("_EmissionColor");
    EXPECT_FLOAT_EQ(e.r, random.color.r * 3.5f);
    EXPECT_FLOAT_EQ(e.g, random.color.g * 3.5f);
    EXPECT_FLOAT_EQ(e.b, random.color.b * 3.5f);
    EXPECT_EQ(random.Material->GetTexture("_EmissionMap"), random.Emit);
}

// The parameter pairs a quality level with the number of figures expected to show. The level is
// global, so TearDown resets it for the tests that follow.
class CharacterOnMenu : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void TearDown() override { QualitySettings::Reset(); }
};

TEST_P(CharacterOnMenu, ShowsOneFigureAboveTheLowestQuality) {
    const auto [quality, expected] = GetParam();
    // Set before the world and the component exist, so the level is already in place when the
    // choice is made.
    QualitySettings::SetQualityLevel(quality);
    tolvan::testing::TestWorld world;
    auto& menu = world.CreateObject("Figures").AddComponent<RandomCharacterOnMenu>();
    for (int k = 0; k < 4; ++k) {
        SceneObject& figure = world.CreateObject("Figure");
        // All figures start hidden, so the count below includes only those the component switched
        // on.
        figure.SetActive(false);
        menu.characters.emplace_back(&figure);
    }
    world.StepFrame();
    int shown = 0;
    for (const auto& c : menu.characters) shown += c->activeSelf();
    EXPECT_EQ(shown, expected);
}

// Level 0 shows no figure. Levels 1 and 2 show one, so a higher level does not add more.
INSTANTIATE_TEST_SUITE_P(ByQuality, CharacterOnMenu,
                         ::testing::Values(std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 1}));

}  // namespace

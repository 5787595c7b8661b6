/*
 * Drives the paint shop the way a player does: open a category, preview a value, then buy or apply
 * it. A setter changes the selected car's material and decides which button shows. BuyColor takes
 * the price from the wallet and stores the value with an unlock flag, while FitColor stores a
 * value without charging. Selecting a car loads its stored setup again, and painted liveries
 * arrive from picture files after a wait. Wallet and settings are global, so the steps inside a
 * test build on one another.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "garage/LiveryFile.h"
#include "garage/PaintPalettes.h"
#include "garage/VrakPaintTuning.h"
#include "menus/MenuFixture.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Gallery.h"
#include "platform/ui/Format.h"

namespace menutest {
namespace {

using Vrak::PlayerData;
using Category = VrakPaintTuning::Category;
namespace Palettes = Vrak::Palettes;

// The hub of the menu fixture with the paint shop on its object; cars 0 and 1 each have a
// body, glass, wheel and neon material.
class PaintShop : public MenuFixture {
protected:
    VrakPaintTuning* shop = nullptr;
    // Separate texture objects, so a comparison of pointers tells exactly which one a material
    // shows.
    std::shared_ptr<Texture> rust0 = std::make_shared<Texture2D>(4, 4), rust1 = std::make_shared<Texture2D>(4, 4);
    std::vector<std::shared_ptr<Texture>> presets{std::make_shared<Texture2D>(4, 4), std::make_shared<Texture2D>(4, 4)};
    // The colour the body materials have before the shop touches them. A car without a stored
    // colour has to come back to it.
    const Color modelRed{0.8f, 0.1f, 0.1f, 1};

    // The base fixture and its menu come first because the shop is attached to the hub's object.
    // Visit comes last, when the shop's lists and widgets are filled in.
    void SetUp() override {
        MenuFixture::SetUp();
        Build();
        {
            World::AwakeBatch batch(world);
            shop = &hub->gameObject().AddComponent<VrakPaintTuning>();
            hub->gameObject().AddComponent<AudioSource>();
            hub->paintScript = shop;
            shop->LocalizationManager = texts;
            SceneObject& ui = world.CreateObject("Paint UI");
            shop->PaintPrice = Widget<Text>(ui, "Paint Price");
            shop->BuyButton = ui.CreateChild("Paint Buy");
            shop->ApplyButton = ui.CreateChild("Paint Apply");
            shop->CarStats = hub->vehicleStats;
            // The shop's material lists are indexed by car, so every pass appends one entry to
            // each of the four and keeps them in step.
            for (int car = 0; car < 2; ++car) {
                auto body = std::make_shared<Material>();
                body->SetColor(modelRed);
                shop->Mat.push_back(body);
                shop->GMat.push_back(std::make_shared<Material>());
                shop->WheelMats.push_back(std::make_shared<Material>());
                shop->Nmat.push_back(std::make_shared<Material>());
            }
            shop->RustyTextures = {rust0, rust1};
            shop->_Liverys = presets;
        }
        Visit();
    }
    std::shared_ptr<Material> Body(int car = 0) const { return shop->Mat[static_cast<size_t>(car)]; }
    // Sets the amount in memory and saves it, so both hold the same number before a purchase.
    void Wallet(int amount) {
        PlayerData::currency = amount;
        PlayerData::SaveCurrency();
    }
    // Steps forward until the category comes up. This relies on the shop wrapping round at the
    // end, as going from neon back to body colour needs it; a category that is never reached would
    // loop forever.
    void Open(Category c) {
        while (shop->CategorySelected != c) shop->NextTuningCategory();
    }
    void Choose(Category c, int value) {
        switch (c) {
            case Category::BodyColour: shop->SetBody(value); break;
            case Category::LiveryCategory: shop->SetLivery(value); break;
            case Category::GlassColour: shop->SetGlass(value); break;
            case Category::GlassDecal: shop->SetGlassDecals(value); break;
            case Category::NeonCategory: shop->SetNeon(value); break;
            case Category::N2O: shop->SetN2O(value); break;
            case Category::Smoke: shop->SetSmoke(value); break;
            case Category::Horn: shop->SetHupe(value); break;
            case Category::WheelColour: shop->SetWheel(value); break;
        }
    }
    static void ExpectColour(const Color& got, const Color& want, const char* what) {
        EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
        EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
        EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
    }
};

TEST_F(PaintShop, EachCategoryKnowsItsFreeValuesAndItsPrice) {
    struct Case {
        Category category;
        int value;
        int price;  // 0: free
    };
    // The free value differs by category: -1 for the body, 2 for the wheels (their stock grey), 0
    // for most others. Among liveries, 99 is the first painted slot and free, while 100, the
    // second, costs 10000.
    const Case cases[] = {
        {Category::BodyColour, -1, 0},       {Category::BodyColour, 3, 5000},   {Category::LiveryCategory, -2, 0},
        {Category::LiveryCategory, 99, 0},   {Category::LiveryCategory, 100, 10000}, {Category::LiveryCategory, 1, 10000},
        {Category::GlassColour, 0, 0},       {Category::GlassColour, 4, 1000},  {Category::GlassDecal, 0, 0},
        {Category::GlassDecal, 2, 1000},     {Category::NeonCategory, 0, 0},    {Category::NeonCategory, 3, 1000},
        {Category::N2O, 0, 0},               {Category::N2O, 1, 1000},          {Category::Smoke, 0, 0},
        {Category::Smoke, 5, 1000},          {Category::Horn, 0, 0},            {Category::Horn, 2, 1000},
        {Category::WheelColour, 2, 0},       {Category::WheelColour, 0, 1000},
    };
    // Nothing is bought between rows, so no unlock flag can turn a priced value into a free one.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + " value " + std::to_string(c.value));
        Open(c.category);
        Choose(c.category, c.value);
        // The two expectations are opposites, so exactly one of the buttons may show.
        EXPECT_EQ(Shown(shop->ApplyButton), c.price == 0);
        EXPECT_EQ(Shown(shop->BuyButton), c.price != 0);
        EXPECT_EQ(shop->PaintPrice->text, c.price == 0 ? "" : FormatN0(c.price) + "$") << "no space before the sign";
    }
}

TEST_F(PaintShop, BuyingStoresTheCategoryAndAShortWalletRevertsThePreview) {
    Open(Category::BodyColour);
    shop->SetBody(3);
    ExpectColour(Body()->GetColor("_Color"), Palettes::Body()[3], "the preview shows the colour");
    EXPECT_EQ(Body()->GetTexture("_DecalLayer"), nullptr) << "a colour on a car never painted drops the rust";

    // One short of the price of 5000, the largest amount that must be refused.
    Wallet(4999);
    shop->BuyColor();
    EXPECT_TRUE(hub->promptPanel->activeSelf());
    EXPECT_EQ(PlayerData::currency, 4999);
    // The key must be missing altogether: a stored body colour, whatever its value, marks the car
    // as painted and would take away its rust.
    EXPECT_FALSE(Settings::HasKey("0BodyCol"));
    EXPECT_EQ(shop->BodyColIndex, -1);
    EXPECT_EQ(Body()->GetTexture("_DecalLayer"), rust0) << "back to the stored setup: rust";
    ExpectColour(Body()->GetColor("_Color"), modelRed, "the refused colour leaves the car for its own");
    hub->ClosePromptPanel();

    // Exactly the price, so a balance equal to it must be enough and leave 0. The colour is chosen
    // again because the refusal put the index back to -1.
    Wallet(5000);
    shop->SetBody(3);
    shop->SetSpecular(0);
    shop->SetOpacity(1.25f);
    shop->BuyColor();
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_EQ(Settings::GetInt("0BodyCol"), 3);
    // The flag's key is made of the car, the category's key and the value, so each colour of each
    // car is unlocked separately.
    EXPECT_EQ(Settings::GetInt("0BodyCol_unlocked3"), 1);
    EXPECT_EQ(Settings::GetInt("0SpecCol"), 0);
    EXPECT_FLOAT_EQ(Settings::GetFloat("0Opacity"), 1.25f);
    // The fallback of 99 would come back if the key were missing, so -1 proves that it was
    // written.
    EXPECT_EQ(Settings::GetInt("0Livery", 99), -1) << "a body purchase stores the livery shown: none";
    EXPECT_TRUE(Shown(shop->ApplyButton));

    // Neon: colour, pulse and shape go together; a new shape alone costs nothing.
    Open(Category::NeonCategory);
    Wallet(1000);
    shop->SetNeon(3);
    shop->SetNeonPulseSpeed(2);
    shop->SetNeonShape(1);
    shop->BuyColor();
    EXPECT_EQ(Settings::GetInt("0neonCol"), 3);
    EXPECT_EQ(Settings::GetInt("0neonCol_unlocked3"), 1);
    EXPECT_FLOAT_EQ(Settings::GetFloat("0PulseSpeed"), 2);
    EXPECT_EQ(Settings::GetInt("0NeonShape"), 1);
    // Colour 3 is unlocked by now and only the shape differs, so the shop offers to apply rather
    // than buy. The wallet is at 0 and has to stay there.
    shop->SetNeonShape(0);
    EXPECT_TRUE(Shown(shop->ApplyButton));
    shop->FitColor();
    EXPECT_EQ(Settings::GetInt("0NeonShape"), 0);
    EXPECT_EQ(PlayerData::currency, 0);

    // Applying a free value stores it without a flag; a new car applies its -1 colour.
    Open(Category::BodyColour);
    hub->paintScript->SetCarSelected(1);
    EXPECT_EQ(shop->BodyColIndex, -1);
    EXPECT_TRUE(Shown(shop->ApplyButton));
    shop->FitColor();
    // Read with a fallback of 5 so that a missing key cannot pass for a stored -1. The specular
    // colour and opacity below are the shop's starting values, stored along with it.
    EXPECT_EQ(Settings::GetInt("1BodyCol", 5), -1);
    EXPECT_EQ(Settings::GetInt("1SpecCol"), 1);
    EXPECT_FLOAT_EQ(Settings::GetFloat("1Opacity"), 3.0f);
}

// Calls LoadLivery directly with each kind of code. The result depends on the code and also on
// whether a body colour and a livery are stored for the car.
TEST_F(PaintShop, TheLiveryLayerFollowsTheLiveryCode) {
    // A marker that is neither rust nor preset. It separates a layer that was left alone from one
    // that was cleared to null.
    const std::shared_ptr<Texture> untouched = std::make_shared<Texture2D>(2, 2);
    struct Case {
        const char* what;
        int code;
        bool bodyStored, liveryStored;
        std::shared_ptr<Texture> expected;
    };
    // Painted slots start at code 99, so a code's slot is the code minus 99. Code 103 is slot 4,
    // the last one, and 104 would be slot 5, which does not exist.
    const Case cases[] = {
        {"none", -1, false, true, nullptr},
        {"rust on a car never painted", -2, false, false, rust0},
        {"rust asked for by a stored code", -2, true, true, rust0},
        {"a colour stored without a livery shows no rust", -2, true, false, nullptr},
        {"a preset", 1, false, true, presets[1]},
        {"a preset the shop lacks leaves the layer", 50, false, true, untouched},
        {"a code past the painted slots leaves the layer", 104, false, true, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous row stored; a missing key and a stored value lead to different
        // results here.
        Settings::DeleteKey("0BodyCol");
        Settings::DeleteKey("0Livery");
        if (c.bodyStored) Settings::SetInt("0BodyCol", 4);
        if (c.liveryStored) Settings::SetInt("0Livery", c.code);
        Body()->SetTexture("_DecalLayer", untouched);
        shop->SelectedLivery = c.code;
        shop->LoadLivery();
        EXPECT_EQ(Body()->GetTexture("_DecalLayer"), c.expected);
    }
}

// The painted slots show their picture files: each load waits, reads the slot shown (not the
// one stored) and lands on the car it was started for, unless that car has shown another
// livery since.
TEST_F(PaintShop, APaintedSlotShowsAfterItsWaitOnTheCarThatChoseIt) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's pictures.
    const fs::path pictures = fs::temp_directory_path() / ("tolvan-paint-preview-" + std::to_string(::getpid()));
    Gallery::SetPicturesFolderOverride(pictures);
    auto picture = [](Color c) {
        Texture2D t(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) t.SetPixel(x, y, c);
        return t;
    };
    const Texture2D stored = picture({1, 0, 0, 1}), shown = picture({0, 0, 1, 1});
    // Car 0, slot 0, which code 99 shows. The next file goes to slot 2, which is code 101.
    ASSERT_TRUE(LiveryFile::Write(0, 0, stored));
    ASSERT_TRUE(LiveryFile::Write(0, 2, shown));
    // Compares pixels because a decoded file is a new texture object. An empty layer makes the
    // cast null and the answer false.
    auto layerIs = [&](int car, const Texture2D& want) {
        auto t = std::dynamic_pointer_cast<Texture2D>(Body(car)->GetTexture("_DecalLayer"));
        return t && t->GetPixels32() == want.GetPixels32();
    };
    const double wait = VrakPaintTuning::kCustomDecalWait;

    Settings::SetInt("0Livery", 99);
    shop->SetCarSelected(0);
    world.StepSeconds(wait + 0.05);
    ASSERT_TRUE(layerIs(0, stored)) << "the stored slot after a reload";
    // Code 99 is still the stored one, so a load that read the setting instead of the choice would
    // show red, not blue.
    shop->SetLivery(101);
    // Stops 0.05 s before the wait ends; the next 0.1 s passes the end by the same margin.
    world.StepSeconds(wait - 0.05);
    EXPECT_TRUE(layerIs(0, stored)) << "nothing changes before the wait is over";
    world.StepSeconds(0.1);
    EXPECT_TRUE(layerIs(0, shown)) << "the slot shown, not the stored one";

    // A preset chosen during the wait stays: the picture started before it is dropped.
    shop->SetLivery(100);
    world.StepSeconds(0.1);
    shop->SetLivery(1);
    world.StepSeconds(wait);
    EXPECT_EQ(Body(0)->GetTexture("_DecalLayer"), presets[1]);

    // A car change during the wait: car 1 never gets car 0's picture, car 0 still does.
    Body(1)->SetTexture("_DecalLayer", nullptr);
    shop->SetLivery(101);
    world.StepSeconds(0.1);
    // The switch comes 0.1 s into the wait, while car 0's load is still pending.
    shop->SetCarSelected(1);
    world.StepSeconds(wait);
    EXPECT_FALSE(layerIs(1, shown));
    EXPECT_TRUE(layerIs(0, shown));

    // A slot without a file shows no livery; with no stored code the slot shown still decides.
    Settings::DeleteKey("0Livery");
    shop->SetCarSelected(0);
    // Code 103 is a valid slot that has no file, so the layer is cleared, unlike with code 104,
    // which leaves it alone.
    shop->SetLivery(103);
    world.StepSeconds(wait + 0.05);
    EXPECT_EQ(Body(0)->GetTexture("_DecalLayer"), nullptr);
    shop->SetLivery(101);
    world.StepSeconds(wait + 0.05);
    EXPECT_TRUE(layerIs(0, shown));

    Gallery::SetPicturesFolderOverride(std::nullopt);
    fs::remove_all(pictures);
}

TEST_F(PaintShop, ACarWithNoColourKeepsItsOwnAndTheNeonPulseStopsAtFullColour) {
    Settings::SetInt("0BodyCol", 5);
    shop->SetCarSelected(0);
    ExpectColour(Body(0)->GetColor("_Color"), Palettes::Body()[5], "car 0 painted");
    shop->SetCarSelected(1);
    // Car 0 was shown just before in another colour, so a colour carried over from the last car
    // would be caught here.
    ExpectColour(Body(1)->GetColor("_Color"), modelRed, "car 1 keeps its model colour, not car 0's");

    Open(Category::NeonCategory);
    shop->SetNeon(2);
    shop->SetNeonPulseSpeed(1.5f);
    ASSERT_TRUE(shop->IsPulseAnimation);
    world.StepFrames(10);
    const Color mid = shop->Nmat[1]->GetColor("_Color");
    EXPECT_LT(mid.r, 1.0f) << "fading";
    EXPECT_FLOAT_EQ(mid.g, 0);
    // The fade was somewhere below full when it stopped, so the intensity must be set back to 1
    // and not stay where it was.
    shop->SetNeonPulseSpeed(0);
    world.StepFrames(2);
    EXPECT_FALSE(shop->IsPulseAnimation);
    ExpectColour(shop->Nmat[1]->GetColor("_Color"), Palettes::Neon()[2], "full colour");
    EXPECT_FLOAT_EQ(shop->pulse.intensity, 1);
}

}  // namespace
}  // namespace menutest

/*
 * Drives the stance editor through its own calls and checks the values it holds, the showroom
 * model it poses and the keys it stores. The fixture wires editor, handling preset, sliders and a
 * small car with round stock positions, so expected poses can be worked out by hand. One test
 * follows slider values onto the model; the other follows money and stored keys through a refused
 * purchase, a paid one, a free apply and a reset. Wallet and Settings are shared static state, so
 * the steps inside a test build on each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "garage/VrakDetailsTuning.h"
#include "menus/MenuFixture.h"
#include "platform/ui/Format.h"
#include "world/MobileSetBehaviuorVC.h"

namespace menutest {
namespace {

using Vrak::PlayerData;

// The hub of the menu fixture with the stance editor on its object; car 0 ("Sprint") has
// a small model of a body and four wheels.
class StanceEditor : public MenuFixture {
protected:
    VrakDetailsTuning* editor = nullptr;
    MobileSetBehaviuorVC* preset = nullptr;
    // Points into the editor's car list, so SetUp takes it last; adding a car to the list
    // afterwards could leave it dangling.
    VrakDetailsTuning::Cars* model = nullptr;

    void SetUp() override {
        MenuFixture::SetUp();
        Build();
        {
            World::AwakeBatch batch(world);
            editor = &hub->gameObject().AddComponent<VrakDetailsTuning>();
            preset = &hub->gameObject().AddComponent<MobileSetBehaviuorVC>();
            hub->gameObject().AddComponent<AudioSource>();
            hub->detailsScript = editor;
            hub->behaviourScript = preset;
            editor->behaviour = preset;
            editor->LocalizationManager = texts;
            SceneObject& ui = world.CreateObject("Stance UI");
            editor->FrontCamberSlider = Widget<Slider>(ui, "Front Camber");
            editor->RearCamberSlider = Widget<Slider>(ui, "Rear Camber");
            editor->FrontOffSetSlider = Widget<Slider>(ui, "Front Offset");
            editor->RearOffSetSlider = Widget<Slider>(ui, "Rear Offset");
            editor->FrontHeighSlider = Widget<Slider>(ui, "Height");
            editor->SteerAngleSlider = Widget<Slider>(ui, "Steer");
            // The angles used in the tests, from -7 to 12, lie inside this range, and the offsets
            // and heights inside the next one, where 0.1 is the very end.
            for (Slider* s : {editor->FrontCamberSlider.get(), editor->RearCamberSlider.get(), editor->SteerAngleSlider.get()})
                s->SetRange(-15, 20);
            for (Slider* s : {editor->FrontOffSetSlider.get(), editor->RearOffSetSlider.get(), editor->FrontHeighSlider.get()})
                s->SetRange(-0.1f, 0.1f);
            editor->SteerAngleValueText = Widget<Text>(ui, "Steer Value");
            editor->PriceText = Widget<Text>(ui, "Stance Price");
            editor->BuyButton = ui.CreateChild("Stance Buy");
            editor->ApplyButton = ui.CreateChild("Stance Apply");
            editor->TuningMenu = hub->TuningMenu;
            editor->MainMenu = hub->mainPanel;
            editor->DetailsTuningMenu = ui.CreateChild("Stance Panel");

            SceneObject& car = world.CreateObject("Showroom Sprint");
            VrakDetailsTuning::Cars c;
            // This name is also the prefix of the stored keys, as in Sprint_FrontCamber, so Stored
            // has to use the same one.
            c.name = "Sprint";
            c.Body = car.CreateChild("Body");
            c.Body->transform().SetLocalPosition({0, 0.5f, 0});
            // Equals the body's placed position, because the height preview is measured from
            // stock: 0.5 plus a height of 0.05 gives 0.55.
            c.StockBody = {0, 0.5f, 0};
            // Front left, front right, rear left, rear right; the two pointer arrays below keep
            // the same order. Left is negative x, front is positive z.
            const Vec3 stock[] = {{-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}};
            Ref<SceneObject>* wheels[] = {&c.WheelFL, &c.WheelFR, &c.WheelRL, &c.WheelRR};
            Vec3* stocks[] = {&c.StockWheelFL, &c.StockWheelFR, &c.StockWheelRL, &c.StockWheelRR};
            for (int k = 0; k < 4; ++k) {
                *wheels[k] = car.CreateChild("Wheel " + std::to_string(k));
                (*wheels[k])->transform().SetLocalPosition(stock[k]);
                *stocks[k] = stock[k];
            }
            // The right wheels are the left ones turned round.
            c.WheelFR->transform().SetLocalEulerAngles({0, 180, 0});
            c.WheelRR->transform().SetLocalEulerAngles({0, 180, 0});
            // The whole showroom car is turned on its turntable.
            car.transform().SetLocalEulerAngles({0, 90, 0});
            // The list takes a copy of c, so its fields must be complete by now.
            editor->car = {c};
        }
        Visit();
        model = &editor->car[0];
    }
    bool PromptShown() const { return hub->promptPanel->activeSelf(); }
    // The fallback -99 lies far outside the slider ranges, so a key that was never written cannot
    // be mistaken for a stored 0.
    float Stored(const char* suffix) { return Settings::GetFloat(std::string("Sprint") + suffix, -99); }
    void Wallet(int amount) {
        PlayerData::currency = amount;
        PlayerData::SaveCurrency();
    }
    // The wheel's tilt about the car's long axis (degrees), taken in the car's frame.
    static float Tilt(const Ref<SceneObject>& wheel) {
        // The local rotation leaves out the turntable's 90 degrees. A top leaning 6 degrees
        // towards positive x gives up = (0.105, 0.995) and so reads -6; a half turn about y does
        // not change the reading.
        const Vec3 up = Rotate(wheel->transform().localRotation(), Vec3{0, 1, 0});
        return glm::degrees(std::atan2(-up.x, up.y));
    }
};

TEST_F(StanceEditor, SliderValuesSnapAndTheModelShowsThem) {
    enum Value { FrontCamber, BackCamber, FrontOffset, BackOffset, Height, Steer };
    struct Case {
        Value value;
        float given, expected;
    };
    // Angles nearer to zero than 2 snap to 0 while 2 and -2 themselves are kept. Offsets do the
    // same around 0.00005: 0.00004 becomes 0, 0.00005 stays.
    const Case cases[] = {
        {FrontCamber, 1.9f, 0}, {FrontCamber, -1.99f, 0},       {FrontCamber, 2, 2},        {BackCamber, -2, -2},
        {FrontOffset, 0.00004f, 0}, {FrontOffset, 0.00005f, 0.00005f}, {BackOffset, -0.00004f, 0},
        {Height, -0.00003f, 0},     {Height, 0.05f, 0.05f},        {Steer, 1.5f, 0},           {Steer, -7, -7},
    };
    VrakDetailsTuning& e = *editor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        float held = 0;
        switch (c.value) {
            case FrontCamber: e.SetFrontCamber(c.given), held = e.FrontCamber; break;
            case BackCamber: e.SetBackCamber(c.given), held = e.BackCamber; break;
            case FrontOffset: e.SetFrontOffSet(c.given), held = e.FrontOffset; break;
            case BackOffset: e.SetBackOffSet(c.given), held = e.BackOffset; break;
            case Height: e.SetFrontHeight(c.given), held = e.FrontHeight; break;
            case Steer: e.SetSteerAngle(c.given), held = e.SteerAngle; break;
        }
        EXPECT_FLOAT_EQ(held, c.expected);
    }
    editor->SetSteerAngle(1.5f);
    EXPECT_EQ(editor->SteerAngleValueText->text, "1.5\xC2\xB0") << "the label shows the slider's value";
    // The refresh writes the held angle, which has already snapped to 0, over the raw slider
    // value.
    editor->SetUIelementsValues();
    EXPECT_EQ(editor->SteerAngleValueText->text, "0\xC2\xB0");

    // The model moves 1.5 times the offset: 0.1 brings the left wheel from -0.8 to -0.65 and the
    // right one from 0.8 to 0.65.
    editor->SetFrontOffSet(0.1f);
    EXPECT_NEAR(model->WheelFL->transform().localPosition().x, -0.8f + 0.15f, 1e-5f);
    EXPECT_NEAR(model->WheelFR->transform().localPosition().x, 0.8f - 0.15f, 1e-5f);
    // One camber value gives opposite tilts, so the tops of both front wheels lean towards the
    // middle of the car.
    editor->SetFrontCamber(6);
    EXPECT_NEAR(Tilt(model->WheelFL), -6, 1e-3f) << "on a turned showroom car too";
    EXPECT_NEAR(Tilt(model->WheelFR), 6, 1e-3f);
    EXPECT_NEAR(std::abs(EulerAngles(model->WheelFR->transform().localRotation()).y - 180), 0, 1e-2f)
        << "the right wheel stays turned round";

    model->UpIsX = true;  // with y also set, y wins
    editor->SetFrontHeight(0.05f);
    const Vec3 body = model->Body->transform().localPosition();
    EXPECT_FLOAT_EQ(body.x, 0);
    EXPECT_FLOAT_EQ(body.y, 0.55f);
}

// Back is the step that commits: it charges while the car's details are locked, and only stores
// once they are unlocked.
TEST_F(StanceEditor, BuyingUnlocksOnceThenApplyingIsFree) {
    Settings::SetInt("0_MobileBehaviour", 2);
    editor->OpenBodyTuning();
    EXPECT_EQ(editor->PriceText->text, FormatN0(1000) + " $");
    EXPECT_TRUE(Shown(editor->BuyButton));
    EXPECT_FALSE(Shown(editor->ApplyButton));

    // Short money: the prompt, nothing stored, the preview back to the stored stance.
    Wallet(999);
    // At 999 the price of 1000 is missed by one, so the refusal must also undo this previewed
    // camber.
    editor->SetFrontCamber(5);
    editor->Back();
    EXPECT_TRUE(PromptShown());
    EXPECT_EQ(PlayerData::currency, 999);
    EXPECT_FLOAT_EQ(editor->FrontCamber, 0);
    EXPECT_FLOAT_EQ(Stored("_FrontCamber"), -99);
    hub->ClosePromptPanelBodyTuning();

    // Exactly the price is enough and leaves 0. Sliders that were not touched are stored as well,
    // which is why the front offset reads 0 below and not -99.
    Wallet(1000);
    editor->SetFrontCamber(5);
    editor->SetSteerAngle(12);
    editor->Back();
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_EQ(Settings::GetInt("Sprint_UnlockedDetails"), 1);
    EXPECT_FLOAT_EQ(Stored("_FrontCamber"), 5);
    EXPECT_FLOAT_EQ(Stored("_SteerAngle"), 12);
    EXPECT_FLOAT_EQ(Stored("_FrontOffset"), 0);
    EXPECT_EQ(Settings::GetInt("0_MobileBehaviour"), 2) << "the stored handling preset is kept, not set to 0";
    EXPECT_FALSE(editor->Activate);
    EXPECT_TRUE(Shown(editor->ApplyButton));
    EXPECT_TRUE(editor->PriceText->text.empty());

    // Bought: the same operation applies without a second charge.
    Wallet(5000);
    editor->OpenBodyTuning();
    editor->SetBackCamber(-4);
    // Choosing a preset explicitly is what replaces the stored 2; the purchase above made no such
    // choice.
    editor->SelectBehavior(0);
    editor->Back();
    EXPECT_EQ(PlayerData::currency, 5000);
    EXPECT_FLOAT_EQ(Stored("_BackCamber"), -4);
    EXPECT_EQ(Settings::GetInt("0_MobileBehaviour"), 0);

    // A reset only previews; closing and reopening shows the stored stance again.
    editor->OpenBodyTuning();
    // Moves the sliders and the preview to 0 but leaves the keys alone, so the camber of 5 bought
    // earlier comes back on reopening.
    editor->ResetStace();
    EXPECT_FLOAT_EQ(editor->FrontCamberSlider->value(), 0);
    editor->CloseBodyTuning();
    EXPECT_FLOAT_EQ(Stored("_FrontCamber"), 5);
    editor->OpenBodyTuning();
    EXPECT_FLOAT_EQ(editor->FrontCamber, 5);
    EXPECT_FLOAT_EQ(editor->FrontCamberSlider->value(), 5);
    EXPECT_NEAR(Tilt(model->WheelFL), -5, 1e-3f);
}

}  // namespace
}  // namespace menutest

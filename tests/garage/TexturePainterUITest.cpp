/*
 * Builds a small menu scene in a test world and checks how the painter's windows answer calls,
 * touches and leaving. The fixture wires a TexturePainterUI to plain objects, and the tests then
 * read which of those objects are active instead of looking at pixels. Some checks follow a direct
 * call at once; others step the world a frame first, because the first frame and the exit do part
 * of their work there. The last two tests add a TexturePainter, once beside the windows for them
 * to find and once on an object of its own, handed over through DecalManager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/TexturePainter.h"
#include "garage/TexturePainterUI.h"
#include "menus/ButtonSounds.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace tolvan;

namespace {

// The painter's windows on their own canvas: three sticker pages, three tool panels, the
// apply button and its marker, a pointer, and what leaving shows and hides.
class PainterWindows : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    TexturePainterUI* ui = nullptr;
    std::vector<SceneObject*> pages, panels;
    SceneObject *apply = nullptr, *circle = nullptr, *menuBar = nullptr, *screen = nullptr, *canvasCamera = nullptr;
    ButtonSounds* sounds = nullptr;

    void SetUp() override {
        Input::state().Reset();
        EventSystem::Of(world).SetScreenSize({1280, 720});
        // The batch lives until SetUp returns, so it spans the whole of the wiring below.
        World::AwakeBatch batch(world);
        SceneObject& root = world.CreateObject("Menu UI");
        root.AddComponent<RectTransform>();
        // The reference resolution equals the screen size set above, so one canvas unit is one
        // pixel and the pointer test can compare positions directly.
        root.AddComponent<Canvas>().referenceResolution = {1280, 720};
        RectTransform& editor = RectTransform::Create(root, "Livery Editor");
        editor.Stretch();
        screen = &editor.gameObject();
        ui = &screen->AddComponent<TexturePainterUI>();
        for (int k = 0; k < 3; ++k) {
            pages.push_back(&RectTransform::Create(*screen, "Page " + std::to_string(k)).gameObject());
            panels.push_back(&RectTransform::Create(*screen, "Panel " + std::to_string(k)).gameObject());
            // Page k and panel k go into the lists in step with k, so an index held by the windows
            // is also the index that Shown returns.
            ui->StickerPanels.emplace_back(pages.back());
            ui->BottomPanels.emplace_back(panels.back());
        }
        apply = &RectTransform::Create(*screen, "Apply").gameObject();
        circle = &RectTransform::Create(*screen, "Circle").gameObject();
        // The button starts hidden and the circle is left shown, the reverse of what the first
        // frame should produce, so that test can't pass on the starting state.
        apply->SetActive(false);
        ui->ApplyDecalButton = apply;
        ui->ApplyDecalCircle = circle;
        RectTransform& pointer = RectTransform::Create(*screen, "Pointer");
        // With both anchors in one corner the pointer doesn't stretch with its parent, and
        // sizeDelta is its real size, 40 by 40.
        pointer.anchorMin = pointer.anchorMax = {0, 0};
        pointer.sizeDelta = {40, 40};
        ui->Pointer = pointer;
        menuBar = &RectTransform::Create(root, "Top Bar").gameObject();
        // Hidden here and listed in ExitEnable, while the shown editor is listed in ExitDisable,
        // so leaving has to flip both.
        menuBar->SetActive(false);
        ui->ExitEnable.emplace_back(menuBar);
        ui->ExitDisable.emplace_back(screen);

        SceneObject& hub = world.CreateObject("Menu Manager");
        sounds = &hub.AddComponent<ButtonSounds>();
        sounds->Source = hub.AddComponent<AudioSource>();
        sounds->Clips = {std::make_shared<AudioClip>("Click", 1, 44100, std::vector<float>(100)), std::make_shared<AudioClip>("Arrow", 1, 44100, std::vector<float>(100))};
        ui->sounds = *sounds;
    }
    void TearDown() override { Input::state().Reset(); }

    // Returns the index of the one active object, or -1 when none is active. A second active
    // object is reported as a failure here, so callers that compare the index also check that the
    // others are hidden.
    int Shown(const std::vector<SceneObject*>& list) {
        int shown = -1;
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two of them show";
                shown = static_cast<int>(k);
            }
        return shown;
    }
};

TEST_F(PainterWindows, StickerPagesWrapBothWays) {
    struct Step {
        int from;
        bool next;
        int shown;
    };
    for (const Step& s : {Step{0, true, 1}, Step{1, true, 2}, Step{2, true, 0}, Step{0, false, 2}, Step{2, false, 1},
                          Step{1, false, 0}}) {
        // The start page is set by hand, so a step doesn't depend on the one before. The fixture
        // hides no page, so the call itself must leave a single one showing. From 2 forward gives
        // 0, and from 0 back gives 2.
        ui->StickerPanel = s.from;
        if (s.next) ui->NextStickerPanel();
        else ui->PreviousStickerPanel();
        EXPECT_EQ(ui->StickerPanel, s.shown) << "from page " << s.from << (s.next ? " forward" : " back");
        EXPECT_EQ(Shown(pages), s.shown);
    }
}

TEST_F(PainterWindows, OneToolPanelShowsAtATime) {
    ui->OpenBottomPanel(2);
    EXPECT_EQ(Shown(panels), 2);
    // Panel 2 is still open at this point, so opening panel 0 must also close it.
    ui->OpenBottomPanel(0);
    EXPECT_EQ(Shown(panels), 0);
    ui->OpenBottomPanel(3);  // a tab without a panel closes them all
    EXPECT_EQ(Shown(panels), -1);
}

TEST_F(PainterWindows, TheFirstFrameShowsTheApplyButtonAndHidesItsMarker) {
    world.StepFrame();
    EXPECT_TRUE(apply->activeSelf());
    EXPECT_FALSE(circle->activeSelf());
    ui->ShowApplyButtonMobile(false);
    EXPECT_FALSE(apply->activeSelf());
}

TEST_F(PainterWindows, ThePointerFollowsTheFinger) {
    world.StepFrame();
    // The touch is placed before a frame step so that the frame's input has it when MovePointer is
    // called.
    Input::state().BeginTouch(0, {400, 300});
    world.StepFrame();
    ui->MovePointer();
    // The layout is brought up to date before the rectangle is read, since moving the pointer
    // changes its placement and ScreenRect is the result.
    EventSystem::Of(world).UpdateLayout();
    const Rect r = ui->Pointer->ScreenRect();
    EXPECT_NEAR(r.x + r.width / 2, 400, 1);
    // 300 is off the middle of the 720 high screen, so an upside-down y would give 420 and fail.
    EXPECT_NEAR(r.y + r.height / 2, 300, 1);
    ui->EnableDisablePointer(false);
    EXPECT_FALSE(ui->Pointer->gameObject().activeSelf());
}

// Leaving, even with nothing painted, brings back the menu, hides the painter, clicks,
// clears the canvas through the painter beside the windows, and stops the canvas camera.
TEST_F(PainterWindows, LeavingRestoresTheMenuAndStopsTheCanvasCamera) {
    TexturePainter& painter = screen->AddComponent<TexturePainter>();
    canvasCamera = &world.CreateObject("Canvas Camera");
    painter.canvasCam = canvasCamera->AddComponent<Camera>();
    SceneObject& container = world.CreateObject("Brush Container");
    container.CreateChild("Stamp");
    painter.brushContainer = container;
    painter.HasSaved = false;
    world.StepFrame();
    // Checked after a frame has run, so the link found after ExitUpdateUI was made by leaving and
    // not by the start.
    ASSERT_FALSE(ui->DecalManager) << "the scene set no painter";

    ui->ExitUpdateUI();
    // The results are read one frame after the call, which gives removals and switches time to
    // take effect.
    world.StepFrame();

    EXPECT_EQ(ui->DecalManager.get(), &painter);
    EXPECT_TRUE(menuBar->activeSelf());
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(sounds->Source->clip, sounds->Clips[0]);
    EXPECT_TRUE(container.children().empty()) << "the unbaked stamps are gone";
    EXPECT_TRUE(painter.HasSaved);
    EXPECT_FALSE(canvasCamera->activeSelf()) << "the canvas camera would go on drawing in the menu";
}

// The painter reaches its windows through the hooks they set.
TEST_F(PainterWindows, ThePainterCallsItsWindowsThroughTheirHooks) {
    TexturePainter& painter = world.CreateObject("Painter").AddComponent<TexturePainter>();
    ui->DecalManager = painter;
    world.StepFrame();
    // An ASSERT and not an EXPECT: the test must stop here if a hook is unset, because the next
    // line calls one.
    ASSERT_TRUE(painter.EnableDisablePointer && painter.MovePointer && painter.ExitUpdateUI);
    painter.EnableDisablePointer(true);
    EXPECT_TRUE(ui->Pointer->gameObject().activeSelf());
    // The link runs both ways: the test set only DecalManager, and the painter has to know its
    // windows in return.
    EXPECT_EQ(painter.UiManager.get(), ui);
}

}  // namespace

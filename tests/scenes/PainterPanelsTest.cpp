/*
 * Takes the livery painter through its panels inside the menu scene, from picking stickers and
 * placing the cursor to stamping, leaving and importing pictures. SetUp loads the menu and follows
 * its pointers from the manager to the painter and on to the painter's UI; tests that use the
 * editor open it with OpenPainter and work it mainly by taps. The chosen sticker can be read from
 * the painter's `decalsIndex` and its brush cursor, and a stamp becomes a child of the brush
 * container. Picture files are written to a temporary folder that takes the place of the user's
 * pictures.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "garage/CarContainerAnimation.h"
#include "garage/TexturePainter.h"
#include "garage/TexturePainterUI.h"
#include "garage/VrakPaintTuning.h"
#include "menus/MenuManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "menus/ButtonSounds.h"
#include "menus/MenuCamera.h"
#include "race/Localization.h"
#include "platform/services/Calendar.h"
#include "platform/services/FilePicker.h"
#include "platform/services/Gallery.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/MenuScreens.h"
#include "support/ScreenTaps.h"
#include "support/TestWorld.h"
#include "world/BrowseFile.h"

using namespace tolvan;
using Vrak::MenuManager;
namespace fs = std::filesystem;

namespace {

// `hub`, `painter` and `ui` are plain pointers into the loaded menu scene. The fixture does not
// own them, and they hold as long as that scene stays loaded.
class PainterInMenu : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world{1.0f / 60.0f};
    MenuManager* hub = nullptr;
    TexturePainter* painter = nullptr;
    TexturePainterUI* ui = nullptr;
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // share the name, so the folder is cleared both before and after each of them.
    fs::path pictures = fs::temp_directory_path() / ("tolvan-painter-menu-" + std::to_string(::getpid()));

    void SetUp() override {
        Resources::Initialise();
        scenes::RegisterAll();
        Input::state().Reset();
        fs::remove_all(pictures);
        // Set before the menu loads, so that the gallery looks in the test's folder from the
        // start.
        Gallery::SetPicturesFolderOverride(pictures);
        EventSystem::Of(world).SetScreenSize({1280, 720});
        tolvan::testing::MarkMenuPopupsSeen();
        world.LoadSceneNow(scenes::kMenuScene);
        world.StepFrames(3);
        ASSERT_TRUE(MenuManager::instance);
        hub = MenuManager::instance.get();
        painter = hub->decalsScript.get();
        ASSERT_TRUE(painter);
        ui = painter->UiManager.get();
        ASSERT_TRUE(ui);
    }
    // The override is static and would outlast the fixture, so it is taken back, and that happens
    // before the folder it points to is deleted.
    void TearDown() override {
        Input::state().Reset();
        Gallery::SetPicturesFolderOverride(std::nullopt);
        fs::remove_all(pictures);
    }

    // Makes no check of its own that the widget is active, so a test can ask for a panel and then
    // look at its activeSelf. A missing canvas or path gives null.
    SceneObject* Widget(const std::string& path) {
        SceneObject* top = world.Find("Menu UI");
        Transform* t = top ? top->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // What the menu's decal unlock does for an unlocked car.
    void OpenPainter() {
        // The paint shop gives way to the editor here. It is also the first entry in the UI's
        // ExitEnable list, which is how it comes back on exit.
        if (SceneObject* shop = Widget("Paint Tuning")) shop->SetActive(false);
        ui->gameObject().SetActive(true);
        painter->Setup();
        painter->InitializeClose(true);
        // The wait comes before the tests tap or call OnScreen, so that screen positions are taken
        // from a view that has settled.
        world.StepSeconds(2);
    }
    void Tap(SceneObject* widget) { tolvan::testing::TapWidget(world, widget, widget ? widget->name() : "a widget"); }
    // The screen point where the menu camera sees a point of the shown car (car frame).
    Vec2 OnScreen(Vec3 local) {
        SceneObject& car = *hub->menuVehicles[static_cast<size_t>(hub->vehicleIndex)].vehicle;
        // This `world` is a point and hides the fixture's TestWorld for the rest of the function.
        // The point goes from the car's frame to the scene and then to the screen, where its depth
        // is dropped.
        const Vec3 world = car.transform().TransformPoint(local);
        const Vec3 s = painter->sceneCamera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

// Every object the painter works with is placed in the shipped menu.
TEST_F(PainterInMenu, EveryPartOfThePainterIsPlaced) {
    // Pairs a readable name with a result, so that one loop can report each missing part by name
    // instead of stopping at the first.
    struct Part {
        const char* name;
        bool placed;
    };
    const auto* cam = painter->canvasCam.get();
    // The entries are worked out while the array is built, before the loop reports anything. The
    // order inside an && chain therefore matters: a part is tested first and read through after
    // that.
    const Part parts[] = {
        {"cursor", painter->Cursor && painter->Cursor != painter->brushContainer},
        {"sticker cursor", painter->brushCursor && painter->brushCursor->GetComponent<SpriteRenderer>()},
        {"text cursor", painter->TextCursor && painter->TextCursor->GetComponent<TextMesh>()},
        {"mirror cursor", painter->MirrorCursor && painter->MirrorBrushCursor && painter->MirrorTextCursor},
        {"brush container", painter->brushContainer && painter->brushContainer->children().empty()},
        {"canvas camera", cam && cam->orthographic && cam->orthographicSize == 0.5f && cam->drawOnProcessor},
        {"canvas texture", painter->canvasTexture && cam && cam->targetTexture == painter->canvasTexture &&
                               painter->canvasTexture->width() == painter->canvasTexture->height()},
        {"canvas background", painter->baseMaterial != nullptr},
        {"scene camera", painter->sceneCamera && painter->sceneCamera->gameObject().name() == "Main Camera"},
        {"stamp templates", World::HasTemplate("DecalEntity") && World::HasTemplate("TextEntity")},
        {"text cursor the size of a text stamp", [&] {
             // Makes a real stamp to compare with. Equal character sizes mean that the text under
             // the cursor looks as large as the text it will leave. The lambda is called on the
             // spot because the entry needs a statement as well as a value.
             SceneObject* stamp = world.Instantiate("TextEntity");
             return stamp && stamp->GetComponent<TextMesh>()->characterSize == painter->TextCursor->GetComponent<TextMesh>()->characterSize;
         }()},
        {"stickers", painter->decals.size() >= 36 && std::all_of(painter->decals.begin(), painter->decals.end(),
                                                                  [](const Sprite& s) { return s.texture != nullptr; })},
        {"two fonts or more", painter->fonts.size() >= 2},
        {"sliders", painter->sizeSlider && painter->rotationSlider && painter->rotationText},
        {"notice", painter->SavedText != nullptr},
        {"menu, paint shop and texts", painter->carManager && painter->carColorManager && painter->LocalizationManager},
        {"windows", painter->UiManager && ui->BottomPanels.size() == 6 && ui->StickerPanels.size() == 4 && ui->Pointer &&
                        ui->ApplyDecalButton && ui->sounds},
        {"sticker import", painter->FileBrowserManager && painter->FileBrowserManager->Picker &&
                               painter->FileBrowserManager->Picker->Window},
        {"way back to the paint shop", !ui->ExitEnable.empty() && ui->ExitEnable.front()->name() == "Paint Tuning"},
        {"zones apart", painter->HoodZone != painter->LeftZone && painter->LeftZone != painter->RightZone &&
                            painter->FrontZone != painter->BackZone && painter->HoodZone != painter->FrontZone},
    };
    for (const Part& p : parts) EXPECT_TRUE(p.placed) << p.name;
    // The zone test reads a texture coordinate from a ray that hits the body, and that needs mesh
    // colliders on the car's parts.
    for (const auto& v : hub->menuVehicles) {
        ASSERT_TRUE(v.vehicle);
        EXPECT_GT(v.vehicle->GetComponentsInChildren<MeshCollider>(true).size(), 5u) << v.name << " cannot be painted";
    }
    EXPECT_FALSE(ui->gameObject().activeSelf()) << "the painter waits for the garage to open it";
    EXPECT_FALSE(cam->gameObject().activeSelf()) << "its camera with it";
}

// Each sticker button on each page picks its own sticker, shown on the button.
TEST_F(PainterInMenu, StickerButtonsPickTheStickerTheyShow) {
    OpenPainter();
    // Runs on from page to page, because the pages share one sticker list. With nine buttons to a
    // page, the second page would start at sticker 9.
    int expected = 0;
    for (size_t page = 0; page < ui->StickerPanels.size(); ++page) {
        // Checked before the buttons, so that a page that failed to turn is reported as such and
        // not as a row of wrong stickers.
        ASSERT_EQ(ui->StickerPanel, static_cast<int>(page));
        SceneObject& shown = *ui->StickerPanels[page];
        ASSERT_TRUE(shown.activeInHierarchy());
        for (const auto& child : shown.children()) {
            Tap(child.get());
            EXPECT_EQ(painter->decalsIndex, expected) << child->name();
            const auto* picture = child->transform().Find("Picture")->gameObject().GetComponent<Image>();
            EXPECT_EQ(picture->sprite.texture, painter->decals[static_cast<size_t>(expected)].texture) << child->name();
            ++expected;
        }
        // Tapped after the last page as well, which is what brings the panel back to 0 for the
        // final check.
        Tap(Widget("Livery Editor/Sticker Tools/Next Page"));
    }
    // There are as many buttons as stickers, so no sticker is left out of reach at the end of the
    // list.
    EXPECT_EQ(expected, static_cast<int>(painter->decals.size()));
    EXPECT_EQ(ui->StickerPanel, 0) << "past the last page comes the first";
}

// A zone button puts the cursor on its part of the car: the cursor lands where a touch on
// that part of the real car's body lands.
TEST_F(PainterInMenu, ZoneButtonsPutTheCursorOnTheirPartOfTheCar) {
    OpenPainter();
    struct Zone {
        const char* button;
        Vec3 from, along;
    };
    SceneObject& car = *hub->menuVehicles[static_cast<size_t>(hub->vehicleIndex)].vehicle;
    // `from` and `along` describe a ray in the car's own frame, starting outside the body and
    // pointing at it. The hood ray starts 5 above and 1.2 ahead of the car's origin and goes
    // straight down; the left one starts at x = -5 and goes towards +x.
    for (const Zone& z : {Zone{"Hood Zone", {0, 5, 1.2f}, {0, -1, 0}}, Zone{"Left Zone", {-5, 0.15f, 0}, {1, 0, 0}},
                          Zone{"Right Zone", {5, 0.15f, 0}, {-1, 0, 0}}, Zone{"Front Zone", {0, 0.1f, 8}, {0, 0, -1}},
                          Zone{"Back Zone", {0, 0.1f, -8}, {0, 0, 1}}}) {
        // The zone buttons sit among this tab's tools, so the tab is tapped on each pass to have
        // them on screen.
        Tap(Widget(std::string("Livery Editor/PLACE Tab")));
        Tap(Widget(std::string("Livery Editor/PLACE Tools/") + z.button));
        const Vec3 cursor = painter->Cursor->transform().localPosition();
        RaycastHit hit;
        // The origin is turned into scene space as a point and the ray as a direction, so the test
        // holds however the car stands or is turned. The ray reaches 50 at most.
        ASSERT_TRUE(Physics::Raycast(car.transform().TransformPoint(z.from), car.transform().TransformDirection(z.along), hit, 50));
        // The cursor is measured from the middle of the canvas and texture coordinates from its
        // corner, hence the 0.5: a cursor at (0.1, -0.2) matches the coordinate (0.6, 0.3). The
        // tolerance of 0.12 allows for a zone being an area and not a point.
        EXPECT_NEAR(cursor.x + 0.5f, hit.textureCoord.x, 0.12f) << z.button;
        EXPECT_NEAR(cursor.y + 0.5f, hit.textureCoord.y, 0.12f) << z.button;
    }
}

// In the window: a press on the car moves the cursor there (the mouse stands in for a
// finger), APPLY stamps, the car shows the live canvas, and EXIT brings the paint shop back
// with the canvas camera stopped and the car off the canvas.
TEST_F(PainterInMenu, APressOnTheCarStampsAndExitLeaves) {
    OpenPainter();
    // Kept in a variable so that the same material can be looked at again after the exit.
    auto body = hub->paintScript->Mat[static_cast<size_t>(painter->CarIndex)];
    // Compares identity, not content: the body uses the canvas texture itself, so a stamp shows on
    // the car without being copied. The cast gives both sides the same pointer type.
    EXPECT_EQ(body->GetTexture("_DecalLayer"), std::static_pointer_cast<Texture>(painter->canvasTexture));
    const auto turntables = world.FindObjectsOfType<CarContainerAnimation>(true);
    ASSERT_FALSE(turntables.empty());
    // The hood's screen position is worked out once, just below, and would be wrong by the time of
    // the press if the car kept turning.
    for (CarContainerAnimation* t : turntables) EXPECT_FALSE(t->enabled()) << "the car holds still while it is painted";
    const Vec2 hood = OnScreen({0, 0.43f, 1.2f});
    // The pointer moves first and gets a frame of its own, so that the press begins on the hood
    // and not where the pointer was before.
    Input::state().SetMousePosition(hood);
    world.StepFrame();
    Input::state().PressMouseButton(0);
    world.StepFrames(4);
    EXPECT_TRUE(painter->ISenabled) << "the press on the hood reached the painter";
    EXPECT_TRUE(ui->Pointer->gameObject().activeSelf());
    const float orbitBefore = hub->CamManager->x;
    // A drag of 30 pixels with the button still down, the kind of movement that could otherwise
    // orbit the menu camera.
    Input::state().SetMousePosition(hood + Vec2(30, 0));
    world.StepFrames(4);
    EXPECT_EQ(hub->CamManager->x, orbitBefore) << "painting does not turn the camera";
    Input::state().ReleaseMouseButton(0);
    world.StepFrames(2);
    EXPECT_FALSE(ui->Pointer->gameObject().activeSelf()) << "the pointer leaves with the finger";

    Tap(Widget("Livery Editor/Apply Button"));
    EXPECT_EQ(painter->brushCounter, 1);
    EXPECT_EQ(painter->brushContainer->children().size(), 1u);
    // The stamp leaves the painter with unsaved work, and that is why the exit below asks before
    // it closes.
    EXPECT_FALSE(painter->HasSaved);

    Tap(Widget("Livery Editor/Exit Button"));  // an unsaved stamp: the menu asks first
    ASSERT_TRUE(hub->promptPanel->activeSelf());
    // Accepting the prompt leaves without saving: the editor closes, the stamp count goes back to
    // 0 and the body no longer uses the canvas.
    Tap(&hub->accept->gameObject());
    EXPECT_FALSE(ui->gameObject().activeSelf());
    EXPECT_TRUE(Widget("Paint Tuning")->activeSelf());
    EXPECT_FALSE(painter->canvasCam->gameObject().activeSelf());
    EXPECT_NE(body->GetTexture("_DecalLayer"), std::static_pointer_cast<Texture>(painter->canvasTexture));
    EXPECT_EQ(painter->brushCounter, 0);
    for (CarContainerAnimation* t : turntables) EXPECT_TRUE(t->enabled()) << "the showroom turns again";
}

// The import lists the ".png" pictures, and the one chosen becomes the painter's sticker; a
// file that is no picture is refused with a line and the picker stays for another pick.
TEST_F(PainterInMenu, TheImportMakesAPictureTheSticker) {
    BrowseFile& browse = *painter->FileBrowserManager;
    FilePicker& picker = *browse.Picker;
    const fs::path folder = pictures / "Stickers";
    fs::create_directories(folder);
    // An opaque white picture of 6 by 4 pixels at four bytes each, 96 bytes in all. The odd width
    // is what identifies it once it is loaded.
    std::vector<uint8_t> rgba(6 * 4 * 4, 255);
    const auto png = EncodePng(6, 4, rgba);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the picker lists the folder.
    std::ofstream(folder / "good.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(folder / "broken.png") << "not a picture";
    std::ofstream(folder / "notes.txt") << "text";
    // The parent folder is given while the files lie in "Stickers" below it, so the listing has to
    // go down into subfolders.
    browse.Folders = {pictures};
    OpenPainter();

    Tap(Widget("Livery Editor/Sticker Tools/Import Button"));
    ASSERT_TRUE(picker.Window->activeSelf());
    // The text file is filtered out by its ending, while broken.png stays because its content is
    // not looked at yet. In name order broken.png is row 1 and good.png is row 2.
    ASSERT_EQ(picker.files.size(), 2u);
    EXPECT_EQ(picker.files[0].filename(), "broken.png");
    EXPECT_EQ(picker.TitleText->text, "Choose a sticker");
    EXPECT_EQ(picker.FilterText->text, "IMAGES (.png)");

    LogCapture log;
    Tap(Widget("Livery Editor/File Browser/Row 1"));
    Tap(Widget("Livery Editor/File Browser/Load Button"));
    EXPECT_TRUE(log.Contains("Couldn't load texture from"));
    EXPECT_TRUE(picker.Window->activeSelf());
    // Rows are named from 1 but `selected` counts from 0, so row 1 is 0 here.
    EXPECT_EQ(picker.selected, 0) << "the list and the choice stay as they were";
    EXPECT_EQ(painter->decalsIndex, 0);

    Tap(Widget("Livery Editor/File Browser/Row 2"));
    Tap(Widget("Livery Editor/File Browser/Load Button"));
    EXPECT_FALSE(picker.Window->activeSelf());
    ASSERT_TRUE(browse._sprite.texture);
    EXPECT_EQ(browse._sprite.texture->width(), 6);
    // -1 says that the brush carries the imported picture and not an entry of the painter's own
    // list.
    EXPECT_EQ(painter->decalsIndex, -1);
    EXPECT_EQ(painter->importedDecal.texture, browse._sprite.texture);
    EXPECT_EQ(painter->brushCursor->GetComponent<SpriteRenderer>()->sprite.texture, browse._sprite.texture);

    // A picture whose header claims a huge size is refused before it is decoded.
    std::vector<uint8_t> huge = png;
    // A PNG header has the width in bytes 16 to 19 and the height in 20 to 23, so these are their
    // lower halves. 0x2EE0 is 46 * 256 + 224 = 12000. The pixel data still belongs to a 6 by 4
    // picture, so the refusal has to rest on the header.
    huge[18] = huge[22] = 0x2E;  // IHDR width and height, big-endian: 12000 x 12000
    huge[19] = huge[23] = 0xE0;
    // Asked before the file is written, to cover a path that leads nowhere; the second call meets
    // the oversized header.
    EXPECT_FALSE(browse.Import(folder / "huge.png")) << "no such file yet";
    std::ofstream(folder / "huge.png", std::ios::binary).write(reinterpret_cast<const char*>(huge.data()), static_cast<std::streamsize>(huge.size()));
    EXPECT_FALSE(browse.Import(folder / "huge.png"));
    EXPECT_TRUE(log.Contains("a side"));
    EXPECT_EQ(painter->importedDecal.texture, browse._sprite.texture) << "the last good sticker stays";

    const auto sticker = browse._sprite.texture;
    browse.OpenBrowseFile();
    ASSERT_TRUE(picker.Window->activeSelf());
    // A row is chosen first, so that the cancel has a pending choice to throw away.
    Tap(Widget("Livery Editor/File Browser/Row 2"));
    Tap(Widget("Livery Editor/File Browser/Cancel Button"));
    EXPECT_FALSE(picker.Window->activeSelf());
    EXPECT_EQ(browse._sprite.texture, sticker) << "a cancelled pick changes nothing";
    EXPECT_EQ(painter->decalsIndex, -1);
}

// GALLERY picks from the pictures folder and its albums, each picture at most 512 pixels on
// its longer side; the file browser keeps a picture's own size. A cancel logs the empty path
// alone; a second import replaces the first while the stamp made with it keeps its picture.
TEST_F(PainterInMenu, TheGalleryPutsAPictureOnTheBrush) {
    BrowseFile& browse = *painter->FileBrowserManager;
    FilePicker& picker = *browse.Picker;
    const fs::path album = pictures / "Tolvan";
    fs::create_directories(album);
    auto write = [](const fs::path& file, int w, int h, uint8_t red) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
        // The red byte stays at 255 and the parameter goes into green and blue, so 0 gives pure
        // red and 200 a pale red.
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = rgba[i + 2] = red;
        const auto png = EncodePng(w, h, rgba);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    };
    // One picture is over the 512 limit and one is well below it, so that the scaling shows on the
    // first and the second can be told by its width of 40.
    write(album / "Screen1.png", 1024, 600, 0);
    write(pictures / "small.png", 40, 20, 200);
    std::ofstream(album / "Screen2.png") << "not a picture";
    OpenPainter();

    LogCapture log;
    Tap(Widget("Livery Editor/Sticker Tools/Gallery Button"));
    EXPECT_TRUE(log.Contains("Permission result: Granted"));
    ASSERT_TRUE(picker.Window->activeSelf());
    // Two files come from the album and one from the folder above it. The broken one is listed
    // too, since it is refused at loading and not here.
    ASSERT_EQ(picker.files.size(), 3u) << "the albums are part of the gallery";
    EXPECT_EQ(picker.files[0].filename(), "Screen1.png");
    Tap(Widget("Livery Editor/File Browser/Cancel Button"));
    EXPECT_TRUE(log.Contains("Image path: "));
    // An absolute path would start with a slash. This has to be checked before the real pick
    // further down, which logs such a path.
    EXPECT_FALSE(log.Contains("Image path: /")) << "a cancel has no path";
    EXPECT_EQ(painter->decalsIndex, 0) << "the brush is as it was";

    Tap(Widget("Livery Editor/Sticker Tools/Gallery Button"));
    Tap(Widget("Livery Editor/File Browser/Row 1"));
    Tap(Widget("Livery Editor/File Browser/Load Button"));
    EXPECT_TRUE(log.Contains("Image path: " + (album / "Screen1.png").string()));
    ASSERT_TRUE(browse._sprite.texture);
    // The longer side goes from 1024 to 512, a half, and so 600 becomes 300.
    EXPECT_EQ(browse._sprite.texture->width(), 512);
    EXPECT_EQ(browse._sprite.texture->height(), 300) << "scaled down, its shape kept";
    EXPECT_EQ(painter->decalsIndex, -1);
    EXPECT_EQ(painter->brushCursor->GetComponent<SpriteRenderer>()->sprite.texture, browse._sprite.texture);

    // Stamp it on the hood, then import another: the stamp keeps the first picture.
    Input::state().SetMousePosition(OnScreen({0, 0.43f, 1.2f}));
    world.StepFrame();
    Input::state().PressMouseButton(0);
    world.StepFrames(4);
    Input::state().ReleaseMouseButton(0);
    world.StepFrames(2);
    Tap(Widget("Livery Editor/Apply Button"));
    ASSERT_EQ(painter->brushContainer->children().size(), 1u);
    // Taken before the second import, because the browser's sprite is replaced by it and the stamp
    // needs something to be compared with.
    const auto first = browse._sprite.texture;
    auto* stamp = painter->brushContainer->children()[0]->GetComponent<SpriteRenderer>();
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->sprite.texture, first);

    browse.Folders = {pictures};
    browse.OpenBrowseFile();
    // The row is looked up by path instead of assumed, and the pick is made on the picker
    // directly, so this step does not depend on the list's order.
    const auto at = std::find(picker.files.begin(), picker.files.end(), pictures / "small.png");
    ASSERT_NE(at, picker.files.end());
    picker.selected = static_cast<int>(at - picker.files.begin());
    picker.Choose();
    world.StepFrame();
    ASSERT_TRUE(browse._sprite.texture);
    EXPECT_NE(browse._sprite.texture, first);
    EXPECT_EQ(browse._sprite.texture->width(), 40) << "the file browser keeps the picture's own size";
    // A stamp has a sprite of its own, so changing the brush does not repaint what is already on
    // the car.
    EXPECT_EQ(stamp->sprite.texture, first) << "the stamp keeps its look";

    // A gallery file that is no picture: logged, and the sticker stays.
    Tap(Widget("Livery Editor/Sticker Tools/Gallery Button"));
    Tap(Widget("Livery Editor/File Browser/Row 2"));
    Tap(Widget("Livery Editor/File Browser/Load Button"));
    EXPECT_TRUE(log.Contains("Couldn't load texture from " + (album / "Screen2.png").string()));
    // Still the width of small.png: the failed load left the last good sticker in place.
    EXPECT_EQ(browse._sprite.texture->width(), 40);
}

}  // namespace

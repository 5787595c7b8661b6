/*
 * Exercises the livery painter from finger to file: touches on a flat car become stamps under a
 * canvas camera, and a save turns the drawn canvas into a slot picture, a Settings code and a
 * texture on the car's material. The fixture wires painter, paint shop, hub and both cameras and
 * sends the pictures to a temporary folder. Painter tests call Open first, which finishes the
 * set-up and links the live canvas to the car, and then advance frames or simulated seconds,
 * because drawing, baking and reloading take time. The stamp list, its counter, the slot in use
 * and the stored codes carry over between steps, so their order matters. The last test checks file
 * names and slot codes without a scene.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "garage/LiveryFile.h"
#include "garage/TexturePainter.h"
#include "garage/VrakPaintTuning.h"
#include "menus/MenuFixture.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Gallery.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"

namespace menutest {
namespace {

using DecalType = TexturePainter::DecalType;
using Zone = TexturePainter::ActualZone;

std::shared_ptr<Texture2D> Solid(int size, Color c) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, c);
    t->Apply();
    return t;
}

// The menu fixture's hub with a paint shop for cars 0 and 1 and an open painter on its own
// object: a 64 x 64 canvas seen by an orthographic camera, the cursors under the brush
// container, and a flat "car" (a plane with uv 0..1) under a camera looking straight down.
class Painter : public MenuFixture {
protected:
    VrakPaintTuning* shop = nullptr;
    TexturePainter* painter = nullptr;
    Camera* sceneCamera = nullptr;
    // Shared between the painter and the background quad: the texture the painter puts here is
    // what the quad draws behind the stamps.
    std::shared_ptr<Material> base = std::make_shared<Material>();
    std::shared_ptr<RenderTexture> canvas = std::make_shared<RenderTexture>(64, 64, 0);
    std::filesystem::path pictures;
    // Set by the painter's exit callback and never cleared by it, so a test that leaves twice has
    // to reset it.
    bool left = false;
    // The process-wide input state, not a copy; TearDown resets it so that no touch leaks into the
    // next test.
    InputState& in = Input::state();

    void SetUp() override {
        MenuFixture::SetUp();
        // The process id keeps test runs going on at the same time out of each other's folder. It
        // is emptied first because an id can come round again after a run that did not clean up.
        pictures = std::filesystem::temp_directory_path() / ("tolvan-painter-" + std::to_string(::getpid()));
        std::filesystem::remove_all(pictures);
        Gallery::SetPicturesFolderOverride(pictures);
        TexturePainter::RegisterStampTemplates();
        Build();
        // Stays open until SetUp returns, so all the references below are in place by then; Open
        // later steps the first frame.
        World::AwakeBatch batch(world);
        shop = &hub->gameObject().AddComponent<VrakPaintTuning>();
        hub->paintScript = shop;
        shop->LocalizationManager = texts;
        // The index in this list is the car number, which is how Body finds a car's material.
        for (int car = 0; car < 2; ++car) shop->Mat.push_back(std::make_shared<Material>());

        SceneObject& root = world.CreateObject("Painter");
        painter = &root.AddComponent<TexturePainter>();
        painter->carManager = hub;
        painter->carColorManager = shop;
        painter->LocalizationManager = texts;
        painter->canvasTexture = canvas;
        painter->baseMaterial = base;
        // All five positions differ, so a mix-up between two zones shows up in the cursor's
        // position.
        painter->HoodZone = {0.1f, 0.2f, 0};
        painter->LeftZone = {-0.3f, 0.1f, 0};
        painter->RightZone = {0.3f, -0.1f, 0};
        painter->FrontZone = {0.2f, 0.3f, 0};
        painter->BackZone = {-0.2f, -0.3f, 0};
        painter->ExitUpdateUI = [this] { left = true; };
        painter->_InputMode = TexturePainter::InputMode::Classic;  // taps stamp
        painter->decals = {Sprite{"Red", Solid(8, Color{1, 0, 0, 1}), {}}};
        // 8 pixels at 80 per unit make 0.1 unit, a little over 6 pixels on the 64-pixel canvas.
        painter->decals[0].pixelsPerUnit = 80;  // 0.1 canvas units a side

        SceneObject& container = world.CreateObject("Brush Container");
        container.transform().SetPosition({0, 0, 0});
        painter->brushContainer = container;
        SceneObject& background = world.CreateObject("Background");  // not a stamp: beside the container
        auto& quad = background.AddComponent<SpriteRenderer>();
        quad.material = base;
        quad.size = {1, 1};
        // Stamps are sorted by their list index, starting at 0, so this keeps the background
        // beneath them all.
        quad.sortingOrder = -100000;
        SceneObject& cursor = container.CreateChild("Cursor");
        painter->Cursor = cursor;
        SceneObject& sticker = cursor.CreateChild("Sticker Cursor");
        sticker.AddComponent<SpriteRenderer>();
        painter->brushCursor = sticker;
        SceneObject& text = cursor.CreateChild("Text Cursor");
        text.AddComponent<TextMesh>();
        painter->TextCursor = text;
        // A sibling of the cursor, not a child, so that both positions are measured from the
        // container and can be compared directly.
        SceneObject& mirror = container.CreateChild("Mirror Cursor");
        painter->MirrorCursor = mirror;
        painter->MirrorBrushCursor = mirror.CreateChild("Mirror Sticker").AddComponent<SpriteRenderer>().gameObject();

        SceneObject& cam = world.CreateObject("Canvas Camera");
        cam.transform().SetPosition({0, 0, -1});
        auto& canvasCam = cam.AddComponent<Camera>();
        canvasCam.orthographic = true;
        // Half the visible height, so the square canvas covers -0.5 to 0.5 both ways, the same
        // span as the flat car's texture coordinates shifted by a half.
        canvasCam.orthographicSize = 0.5f;
        canvasCam.clearFlags = CameraClearFlags::SolidColor;
        // Fully transparent, so a canvas pixel nobody painted reads alpha 0.
        canvasCam.backgroundColor = Color{0, 0, 0, 0};
        canvasCam.targetTexture = canvas;
        // The tests read the canvas back through pixels(), so drawing has to happen on the
        // processor.
        canvasCam.drawOnProcessor = true;
        canvasCam.nearClipPlane = 0.01f;
        canvasCam.farClipPlane = 10;
        painter->canvasCam = canvasCam;

        SceneObject& car = world.CreateObject("Car");
        car.AddComponent<MeshCollider>().SetSharedMesh(Mesh::Plane(1, 1));
        SceneObject& eye = world.CreateObject("Scene Camera");
        eye.transform().SetPosition({0, 5, 0});
        // Turns the camera to look straight down on the plane, five units below it.
        eye.transform().SetRotation(Euler(90, 0, 0));
        sceneCamera = &eye.AddComponent<Camera>();
        painter->sceneCamera = *sceneCamera;
    }
    void TearDown() override {
        in.Reset();
        Gallery::SetPicturesFolderOverride(std::nullopt);
        std::filesystem::remove_all(pictures);
        MenuFixture::TearDown();
    }

    // Settings and liveries the painter should find at its start must be in place before this
    // call.
    void Open() {
        Visit();
        world.StepFrame();  // the painter's set-up
        painter->CanMoveVoid(true);
        world.StepSeconds(1.6);  // the car shows the live canvas
    }
    // The screen point over the plane's texture coordinate (u, v).
    Vec2 ScreenAt(float u, float v) const {
        // Mesh::Plane spans -0.5..0.5 in x and z with uv 0..1 across it.
        const Vec3 world = {u - 0.5f, 0, v - 0.5f};
        const Vec3 s = sceneCamera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The frame between press and release lets the painter see the finger down. After Open the
    // first tap only finds the car and moves the cursor, so tests tap once more to get a stamp.
    void Tap(float u, float v) {
        in.BeginTouch(0, ScreenAt(u, v));
        world.StepFrame();
        in.EndTouch(0);
        world.StepFrame();
    }
    // Counts scene objects rather than trusting brushCounter. The match is on the start of the
    // name, so mirrored copies count too; objects already waiting to be destroyed do not.
    int Stamps() const {
        int n = 0;
        for (const auto& c : painter->brushContainer->children())
            if (c->name().rfind("DecalEntity", 0) == 0 || c->name().rfind("TextEntity", 0) == 0)
                if (!c->destroyPending()) ++n;
        return n;
    }
    Color32 CanvasAt(float x, float y) const {
        // Takes canvas units from -0.5 up to but not including 0.5. For example (-0.25, 0.25) is
        // column 16, row 48, which is index 3088.
        const int px = static_cast<int>((x + 0.5f) * 64), py = static_cast<int>((y + 0.5f) * 64);
        return canvas->pixels()[static_cast<size_t>(py) * 64 + px];
    }
    Material& Body(int car) const { return *shop->Mat[static_cast<size_t>(car)]; }
};

TEST_F(Painter, RotationSnapsNearTheRightAnglesOnlyAndShowsTheResult) {
    Open();
    Text& label = *Widget<Text>(world.CreateObject("UI"), "Rotation");
    painter->rotationText = label;
    // Snapping reaches less than 5 degrees around 90, 180 and 270: 266 is 4 away and becomes 270,
    // while 275 and 85 are 5 away and stay. Near 0 and 360 nothing snaps, as 2 and 355 show.
    struct Case {
        float in, out;
        const char* shown;
    } cases[] = {{90.5f, 90, "90\u00B0"}, {95, 95, "95\u00B0"},     {355, 355, "355\u00B0"}, {180.2f, 180, "180\u00B0"},
                 {266, 270, "270\u00B0"}, {85, 85, "85\u00B0"},     {275, 275, "275\u00B0"}, {2, 2, "2\u00B0"},
                 {12.5f, 12.5f, "12.5\u00B0"}};
    for (const Case& c : cases) {
        painter->SetBrushRotation(c.in);
        EXPECT_FLOAT_EQ(painter->rotation, c.out) << c.in;
        EXPECT_EQ(label.text, c.shown) << c.in;
        EXPECT_NEAR(painter->Cursor->transform().localEulerAngles().z, std::fmod(c.out, 360.0f), 1e-3f) << c.in;
    }
}

TEST_F(Painter, MirrorCursorReflectsAcrossTheHorizontalAndAMirroredPairUndoesCopyFirst) {
    Open();
    painter->SetBrushSize(2);
    painter->SetBrushRotation(30);
    painter->Cursor->transform().SetLocalPosition({0.2f, 0.1f, 0});
    // Type 1 reflects across the horizontal: y and the vertical scale change sign, and the
    // rotation of 30 becomes 360 - 30 = 330.
    painter->SetMirrorType(1);
    Transform& m = painter->MirrorCursor->transform();
    EXPECT_TRUE(painter->MirrorCursor->activeSelf());
    EXPECT_NEAR(m.localPosition().x, 0.2f, 1e-5f);
    EXPECT_NEAR(m.localPosition().y, -0.1f, 1e-5f);
    EXPECT_NEAR(m.localScale().x, 2, 1e-5f);
    EXPECT_NEAR(m.localScale().y, -2, 1e-5f);
    EXPECT_NEAR(m.localEulerAngles().z, 330, 1e-3f);
    painter->SetMirrorType(2);
    EXPECT_NEAR(m.localScale().x, -2, 1e-5f) << "flipped negates the horizontal scale too";
    EXPECT_NEAR(m.localScale().y, -2, 1e-5f);

    // The original takes entry 0 and its copy entry 1. Undo removes a single entry, the highest,
    // so a pair needs two calls.
    painter->ApplyDecals();
    ASSERT_EQ(painter->brushCounter, 2) << "a mirrored stamp takes two entries";
    SceneObject* copy = painter->DecalsList[1].get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "DecalEntityMirrored");
    EXPECT_NEAR(copy->transform().localPosition().y, -0.1f, 1e-5f);
    EXPECT_NEAR(copy->transform().localScale().x, -2, 1e-5f);
    painter->Undo();
    // The removed object goes away with the frame; only then does its list entry read as empty.
    world.StepFrame();
    EXPECT_FALSE(painter->DecalsList[1]) << "the copy goes first";
    EXPECT_TRUE(painter->DecalsList[0]);
    painter->Undo();
    world.StepFrame();
    EXPECT_FALSE(painter->DecalsList[0]);
    EXPECT_EQ(Stamps(), 0);

    painter->SetMirrorType(0);
    EXPECT_FALSE(painter->MirrorCursor->activeSelf());
    // Outside the known types 0, 1 and 2, so the type set just before must survive.
    painter->SetMirrorType(7);
    EXPECT_EQ(painter->_mirrorType, TexturePainter::MirrorType::off) << "other values do nothing";
}

TEST_F(Painter, UndoPopsOneStampAndTheNextTakesItsEntry) {
    Open();
    painter->Undo();
    EXPECT_EQ(painter->brushCounter, 0) << "nothing to undo";
    Tap(0.5f, 0.5f);  // the first tap finds the car
    // Three stamps from four taps in all, since the tap before the loop was spent on finding the
    // car.
    for (int i = 0; i < 3; ++i) Tap(0.5f, 0.5f);
    ASSERT_EQ(painter->brushCounter, 3);
    SceneObject* third = painter->DecalsList[2].get();
    painter->Undo();
    world.StepFrame();
    EXPECT_EQ(painter->brushCounter, 2);
    EXPECT_EQ(Stamps(), 2);
    EXPECT_EQ(painter->DecalsList[2].get(), nullptr) << "the third stamp is gone";
    (void)third;
    Tap(0.5f, 0.5f);
    EXPECT_EQ(painter->brushCounter, 3);
    ASSERT_TRUE(painter->DecalsList[2]);
    // The new stamp reuses entry 2, and its drawing order with it, so it still lies over stamps 0
    // and 1.
    EXPECT_EQ(painter->DecalsList[2]->GetComponent<SpriteRenderer>()->sortingOrder, 2);
    EXPECT_TRUE(painter->HasSaved) << "tap stamps leave the stored state alone";
    // Unlike a tap, the apply button marks the livery as unsaved, and that mark is what makes
    // leaving ask first.
    painter->ApplyDecals();
    EXPECT_FALSE(painter->HasSaved);
}

TEST_F(Painter, TheStampLimitBakesIntoTheSessionSlotAndNeverWritesPastTheList) {
    Open();
    Settings::SetInt("0Livery", -2);  // rust: not a painted slot
    // Valid entries are therefore 0 to 999, and a counter of 1000 means full.
    ASSERT_EQ(static_cast<int>(painter->DecalsList.size()), 1000);
    // A mirrored pair at 999 would need entries 999 and 1000: refused, and the full canvas is stored.
    painter->brushCounter = 999;
    painter->SetMirrorType(1);
    painter->ApplyDecals();
    EXPECT_EQ(painter->brushCounter, 999);
    EXPECT_TRUE(painter->saving);
    EXPECT_FALSE(painter->DecalsList[999]);
    // Long enough for the bake, the wait for the gallery and the reload that follows.
    world.StepSeconds(4);
    EXPECT_FALSE(painter->saving);
    EXPECT_EQ(painter->brushCounter, 0);
    EXPECT_TRUE(std::filesystem::exists(Gallery::SavePath(LiveryFile::Album(), "Livery_00.png")))
        << "a car with no painted slot bakes into slot 0";
    // Painted slots are stored as 99 plus the slot number, so slot 0 is 99.
    EXPECT_EQ(Settings::GetInt("0Livery"), 99);

    // A single tap stamp at 999 fills the list; the tap path then stores into the slot in use.
    painter->SetMirrorType(0);
    // Makes slot 3 the one in use, so the automatic store further down has a target other than the
    // default 0.
    painter->SaveLivery(3);
    world.StepSeconds(4);
    Tap(0.5f, 0.5f);
    // Set by hand to spare 999 taps. The tap before it comes first because it may be used up on
    // finding the car, and its effect on the counter is overwritten here.
    painter->brushCounter = 999;
    Tap(0.5f, 0.5f);
    EXPECT_EQ(painter->brushCounter, 1000);
    EXPECT_TRUE(painter->saving);
    world.StepSeconds(4);
    EXPECT_EQ(painter->brushCounter, 0);
    // 99 + 3, the code of slot 3.
    EXPECT_EQ(Settings::GetInt("0Livery"), 102) << "the bake went to slot 3, saved last";
    painter->brushCounter = 1000;
    painter->ApplyDecals();
    EXPECT_EQ(painter->brushCounter, 1000) << "the apply button at the limit stores instead";
    EXPECT_TRUE(painter->saving);
}

TEST_F(Painter, ZonesPlaceAndTurnTheCursorAndArrowsStepByTheZonesTable) {
    Open();
    Slider& slider = *Widget<Slider>(world.CreateObject("UI"), "Rotation Slider");
    // The zones turn the brush as far as 270, so the slider's range has to include it.
    slider.SetRange(0, 360);
    painter->rotationSlider = slider;
    struct ZoneCase {
        const char* name;
        Zone zone;
        float rotation;
        Vec3 at;
    } zones[] = {{"Right", Zone::right, 180, painter->RightZone}, {"Left", Zone::left, 0, painter->LeftZone},
                 {"Hood", Zone::top, 270, painter->HoodZone},     {"Front", Zone::front, 270, painter->FrontZone},
                 {"Back", Zone::back, 90, painter->BackZone}};
    for (const ZoneCase& z : zones) {
        // The name sets zone, rotation, slider and cursor position in one call, so all four are
        // checked against the same row.
        painter->BrushZone(z.name);
        EXPECT_EQ(painter->_zone, z.zone) << z.name;
        EXPECT_FLOAT_EQ(painter->rotation, z.rotation) << z.name;
        EXPECT_FLOAT_EQ(slider.value(), z.rotation) << z.name;
        EXPECT_EQ(painter->Cursor->transform().localPosition(), z.at) << z.name;
    }
    // Back was the last row of the table, so that is the zone which has to remain.
    painter->BrushZone("Roof");
    EXPECT_EQ(painter->_zone, Zone::back) << "an unknown zone changes nothing";

    // Right, left, up, down arrows: the change of (x, y) for a step of 0.1.
    struct ArrowCase {
        Zone zone;
        // Apart from top, each row is the plain step turned by its zone's rotation: at back, 90
        // degrees turn a step right (0.1, 0) into (0, 0.1). Top keeps the plain steps although its
        // cursor is turned by 270.
        Vec2 moves[4];
    } arrows[] = {
        {Zone::right, {{-0.1f, 0}, {0.1f, 0}, {0, -0.1f}, {0, 0.1f}}},
        {Zone::left, {{0.1f, 0}, {-0.1f, 0}, {0, 0.1f}, {0, -0.1f}}},
        {Zone::top, {{0.1f, 0}, {-0.1f, 0}, {0, 0.1f}, {0, -0.1f}}},
        {Zone::back, {{0, 0.1f}, {0, -0.1f}, {-0.1f, 0}, {0.1f, 0}}},
        {Zone::front, {{0, -0.1f}, {0, 0.1f}, {0.1f, 0}, {-0.1f, 0}}},
    };
    for (const ArrowCase& a : arrows) {
        // Set directly, because BrushZone would also move and turn the cursor.
        painter->_zone = a.zone;
        for (int arrow = 0; arrow < 4; ++arrow) {
            Transform& c = painter->Cursor->transform();
            // Back to the origin before each arrow, so the position afterwards is the step itself.
            c.SetLocalPosition({0, 0, 0});
            switch (arrow) {
                case 0: painter->MoveBrushRight(0.1f); break;
                case 1: painter->MoveBrushLeft(0.1f); break;
                case 2: painter->MoveBrushUp(0.1f); break;
                case 3: painter->MoveBrushDown(0.1f); break;
            }
            EXPECT_NEAR(c.localPosition().x, a.moves[arrow].x, 1e-6f) << static_cast<int>(a.zone) << " arrow " << arrow;
            EXPECT_NEAR(c.localPosition().y, a.moves[arrow].y, 1e-6f) << static_cast<int>(a.zone) << " arrow " << arrow;
        }
    }
}

TEST_F(Painter, ClassicTapsWithinTwoSecondsOfAnArrowStepOnlyMoveTheCursor) {
    Open();
    Tap(0.5f, 0.5f);  // the first tap finds the car; it only moves the cursor
    Tap(0.5f, 0.5f);
    ASSERT_EQ(painter->brushCounter, 1);
    // An arrow step sets moving, which holds back tap stamps for two seconds.
    painter->MoveBrushRight(0.05f);
    world.StepSeconds(1.0);
    Tap(0.75f, 0.25f);
    EXPECT_EQ(painter->brushCounter, 1) << "no stamp while the arrow step is fresh";
    const Vec3 at = painter->Cursor->transform().position();
    // Texture coordinate 0.75 less a half is 0.25 on the canvas; 0.25 becomes -0.25 in the same
    // way.
    EXPECT_NEAR(at.x, 0.25f, 0.01f) << "the cursor still follows the finger";
    EXPECT_NEAR(at.y, -0.25f, 0.01f);
    // With the second already waited this passes the two-second limit, so the next tap stamps
    // again.
    world.StepSeconds(1.1);
    EXPECT_FALSE(painter->moving);
    Tap(0.75f, 0.25f);
    EXPECT_EQ(painter->brushCounter, 2);
    // A touch off the car places nothing and the next tap only finds the car again.
    in.BeginTouch(0, {1, 1});
    world.StepFrame();
    in.EndTouch(0);
    world.StepFrame();
    // Losing the car clears this flag, and the next tap that hits only sets it again, so the count
    // stays at 2.
    EXPECT_FALSE(painter->ISenabled);
    Tap(0.5f, 0.5f);
    EXPECT_EQ(painter->brushCounter, 2);
}

TEST_F(Painter, ATapLandsOnTheCanvasWhereTheCarsTextureCoordinateIs) {
    Open();
    ASSERT_EQ(Body(0).GetTexture("_DecalLayer"), std::static_pointer_cast<Texture>(canvas)) << "the car shows the canvas";
    Tap(0.25f, 0.75f);
    Tap(0.25f, 0.75f);
    ASSERT_EQ(painter->brushCounter, 1);
    const Vec3 p = painter->DecalsList[0]->transform().localPosition();
    EXPECT_NEAR(p.x, -0.25f, 1e-3f);
    EXPECT_NEAR(p.y, 0.25f, 1e-3f);
    // The stamp exists already, but the canvas camera needs another frame to draw it.
    world.StepFrame();
    EXPECT_EQ(CanvasAt(-0.25f, 0.25f), (Color32{255, 0, 0, 255})) << "drawn on the canvas the car samples";
    // The point opposite the stamp stays clear, which would fail if the coordinates were flipped
    // in both directions.
    EXPECT_EQ(CanvasAt(0.25f, -0.25f).a, 0);
}

TEST_F(Painter, ABakedSlotIsStoredReadBackPixelForPixelAndShownOnTheCar) {
    Open();
    painter->SetCarSelected(1);
    hub->vehicleIndex = 1;
    // The canvas moves to the newly chosen car only after a delay, as it does in Open.
    world.StepSeconds(1.6);
    ASSERT_EQ(Body(1).GetTexture("_DecalLayer"), std::static_pointer_cast<Texture>(canvas));
    Tap(0.5f, 0.5f);
    Tap(0.5f, 0.5f);
    painter->SetColor(0);
    world.StepFrame();
    // A copy taken before the save, because the bake removes the stamps and the canvas is drawn
    // anew.
    const std::vector<Color32> drawn = canvas->pixels();
    ASSERT_EQ(drawn[static_cast<size_t>(32 * 64 + 32)], (Color32{255, 0, 0, 255}));

    Text& notice = *Widget<Text>(world.CreateObject("UI"), "Saved");
    painter->SavedText = notice;
    painter->SaveLivery(2);
    EXPECT_FALSE(Settings::HasKey("1Livery")) << "the code waits for the stored picture";
    // By now the picture is written and the stamps are gone, while the code and the notice come
    // later.
    world.StepSeconds(0.3);
    // Car 1 and slot 2 written side by side; it does not mean car 12.
    const auto file = Gallery::SavePath(LiveryFile::Album(), "Livery_12.png");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Stamps(), 0);
    world.StepSeconds(3.0);
    EXPECT_EQ(Settings::GetInt("1Livery"), 101);
    EXPECT_EQ(shop->SelectedLivery, 101);
    EXPECT_EQ(notice.text, texts->LocalizeString(119));
    EXPECT_TRUE(notice.gameObject().activeSelf());

    auto stored = LiveryFile::Read(1, 2);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->width(), 64);
    // Exact equality means that neither the file format nor the row order may change a pixel on
    // the way out and back.
    EXPECT_TRUE(stored->GetPixels32() == drawn) << "the file holds the canvas as it was drawn";
    world.StepSeconds(2.0);
    EXPECT_EQ(Body(1).GetTexture("_DecalLayer"), std::static_pointer_cast<Texture>(canvas)) << "live again after the reload";
    // The stamps were removed by the bake, so these pixels now come from the background quad.
    EXPECT_TRUE(canvas->pixels() == drawn) << "the canvas now starts from the stored picture";

    // Leaving shows the stored picture on the car and switches the canvas camera off.
    painter->ExitFromDecal();
    EXPECT_TRUE(left);
    painter->LoadLiveryAuto();
    world.StepSeconds(VrakPaintTuning::kCustomDecalWait + 0.05);
    // The cast gives null for the canvas, which is a render texture, so this also proves that the
    // live canvas is off the car.
    auto shown = std::dynamic_pointer_cast<Texture2D>(Body(1).GetTexture("_DecalLayer"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->GetPixels32() == drawn);
    EXPECT_FALSE(painter->canvasCam->gameObject().activeSelf());
    // The paint shop's preview of the slot reads the same file.
    Body(1).SetTexture("_DecalLayer", nullptr);
    // The layer was cleared just before, so the picture found afterwards must come from this call;
    // code 101 is slot 2.
    shop->ShowLivery(1, 101);
    world.StepSeconds(VrakPaintTuning::kCustomDecalWait + 0.05);
    shown = std::dynamic_pointer_cast<Texture2D>(Body(1).GetTexture("_DecalLayer"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->GetPixels32() == drawn);
}

TEST_F(Painter, LoadingAMissingSlotChangesNothingButTheUnbakedStamps) {
    // Stored before Open, so that a code changed by the failed load below would show.
    Settings::SetInt("0Livery", 3);
    Open();
    Tap(0.5f, 0.5f);
    Tap(0.5f, 0.5f);
    ASSERT_EQ(painter->brushCounter, 1);
    const auto layer = Body(0).GetTexture("_DecalLayer");
    // Slot 4 was never saved. The stamps go at once with the request, while the car's layer and
    // stored code stay as they were.
    painter->LoadLivery(4);
    world.StepSeconds(2);
    EXPECT_EQ(Body(0).GetTexture("_DecalLayer"), layer);
    EXPECT_EQ(Settings::GetInt("0Livery"), 3) << "no code for a picture that is not there";
    EXPECT_EQ(painter->brushCounter, 0);
    EXPECT_EQ(Stamps(), 0);
    // One below and one above the valid slots 0 to 4, and a far negative value; loading and saving
    // must both ignore them.
    for (int bad : {-1, 5, -101}) {
        painter->LoadLivery(bad);
        painter->SaveLivery(bad);
    }
    // Enough time for a store to finish, so the missing album proves that none was started.
    world.StepSeconds(4);
    EXPECT_EQ(Settings::GetInt("0Livery"), 3);
    EXPECT_FALSE(std::filesystem::exists(pictures / LiveryFile::Album())) << "no file for a slot that does not exist";
}

TEST_F(Painter, TheCanvasNeverBecomesItsOwnBackgroundAndACarChangeRestoresTheLastCar) {
    auto preset = Solid(4, Color{0, 1, 0, 1});
    shop->_Liverys = {preset};
    // Here the code is an index into the paint shop's ready-made liveries, so 0 picks the green
    // preset.
    Settings::SetInt("0Livery", 0);
    Body(0).SetTexture("_DecalLayer", preset);
    Open();
    EXPECT_GT(canvas->contentVersion(), 0) << "the canvas camera draws";
    ASSERT_EQ(base->mainTexture(), std::static_pointer_cast<Texture>(preset)) << "the car's livery is the canvas background";
    // The car's layer is the canvas itself by now. Taking the background from it again would make
    // the canvas draw itself and lose the green.
    painter->StartDecal();  // linked already: the background must stay the preset
    painter->Setup();
    world.StepSeconds(3);
    EXPECT_EQ(base->mainTexture(), std::static_pointer_cast<Texture>(preset));
    // The 4 x 4 preset is stretched over the whole canvas by the background quad, so the centre is
    // green without any stamp.
    EXPECT_EQ(CanvasAt(0, 0), (Color32{0, 255, 0, 255}));

    painter->SetCarSelected(1);
    // Car 0 gets its livery back at once, before the canvas turns up on car 1 after the delay.
    EXPECT_EQ(Body(0).GetTexture("_DecalLayer"), std::static_pointer_cast<Texture>(preset)) << "car 0 shows its own livery again";
    world.StepSeconds(1.6);
    EXPECT_EQ(Body(1).GetTexture("_DecalLayer"), std::static_pointer_cast<Texture>(canvas));
}

TEST_F(Painter, PaletteColoursLeaveTheChannelsSlidersAndTheMirrorTextWaitsForABrushChange) {
    // An alpha of 0.5 tells the palette's colour from one built by the channel sliders, which
    // comes out opaque.
    shop->BodyCol = {Color{0.2f, 0.4f, 0.6f, 0.5f}};
    SceneObject& mirrorText = painter->MirrorCursor->CreateChild("Mirror Text");
    mirrorText.AddComponent<TextMesh>();
    painter->MirrorTextCursor = mirrorText;
    Open();
    // Overwritten by the palette colour chosen next, so red must be 0.2 and not 0.9 when blue
    // rebuilds the colour.
    painter->RedDecalMaterial(0.9f);
    painter->SetColor(0);
    EXPECT_FLOAT_EQ(painter->DecalColor.a, 0.5f) << "the palette's alpha comes along";
    EXPECT_FLOAT_EQ(painter->greenDecalColor, 0.4f);
    // Rebuilds the whole colour from the three channel fields: red and green as the palette left
    // them, blue 1, alpha back to 1.
    painter->BlueDecalMaterial(1);
    EXPECT_FLOAT_EQ(painter->DecalColor.r, 0.2f) << "the channels rebuild the colour from their fields";
    EXPECT_FLOAT_EQ(painter->DecalColor.b, 1);
    EXPECT_FLOAT_EQ(painter->DecalColor.a, 1);

    painter->SetMirrorType(1);
    painter->SetTextString("GO");
    EXPECT_EQ(painter->TextCursor->GetComponent<TextMesh>()->text, "GO");
    EXPECT_EQ(mirrorText.GetComponent<TextMesh>()->text, "") << "the mirror follows at the next brush change";
    // Any brush change copies the cursor's look to the mirror; this one leaves the size at its
    // value and still brings the text over.
    painter->SetBrushSize(1);
    EXPECT_EQ(mirrorText.GetComponent<TextMesh>()->text, "GO");
}

TEST_F(Painter, AStoreShowsTheSavedNoticeUntilTheLoadNoticesHideComes) {
    Open();
    Text& notice = *Widget<Text>(world.CreateObject("UI"), "Saved");
    painter->SavedText = notice;
    painter->SaveLivery(0);
    // Stops at 3.3 seconds, inside the time in which the notice still shows.
    world.StepSeconds(0.2 + 2.0 + 1.0 + 0.1);  // bake, the gallery's wait, the pause before the reload
    ASSERT_TRUE(notice.gameObject().activeSelf());
    EXPECT_EQ(notice.text, texts->LocalizeString(119));
    world.StepSeconds(1.5);
    EXPECT_FALSE(notice.gameObject().activeSelf()) << "the load notice's hide, 1.5 s after it";
}

TEST_F(Painter, LeavingAsksOnlyAfterAnUnstoredApplyStamp) {
    Open();
    painter->ExitFromDecal();
    EXPECT_TRUE(left) << "nothing to lose";
    EXPECT_FALSE(hub->promptPanel->activeSelf());

    // The callback only ever sets this to true, so it is cleared before the second attempt.
    left = false;
    // Stamped with the apply button because tap stamps do not mark the livery as unsaved and would
    // bring up no prompt.
    painter->ApplyDecals();
    painter->ExitFromDecal();
    EXPECT_FALSE(left);
    ASSERT_TRUE(hub->promptPanel->activeSelf());
    EXPECT_EQ(hub->promptTitle->text, texts->LocalizeString(124));
    EXPECT_EQ(hub->promptText->text, texts->LocalizeString(125));
    hub->cancel->onClick.Invoke();
    EXPECT_FALSE(left);
    EXPECT_FALSE(hub->promptPanel->activeSelf()) << "cancel closes the prompt and stays";
    // Cancelling dropped the first prompt, so leaving has to be asked for again before accept can
    // be pressed.
    painter->ExitFromDecal();
    hub->accept->onClick.Invoke();
    EXPECT_TRUE(left);
}

TEST(LiveryFileNames, CarAndSlotWithoutSeparatorAndOnlyForSlotsZeroToFour) {
    struct Case {
        int car, slot;
        // A slot is a single digit from 0 to 4, so names stay distinct without a separator: the
        // last digit is the slot and those before it the car, as in 120 for car 12, slot 0.
        std::optional<std::string> name;
    } cases[] = {{7, 3, "Livery_73.png"}, {12, 0, "Livery_120.png"}, {1, 2, "Livery_12.png"}, {0, 4, "Livery_04.png"},
                 {3, -101, std::nullopt}, {1, 5, std::nullopt},        {-1, 0, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(TexturePainter::LiveryFileName(c.car, c.slot), c.name) << c.car << "/" << c.slot;
    // The inverse of 99 plus slot: 99 to 103 give slots 0 to 4, and codes on either side give no
    // slot.
    EXPECT_EQ(TexturePainter::SlotOfCode(99), 0);
    EXPECT_EQ(TexturePainter::SlotOfCode(103), 4);
    EXPECT_EQ(TexturePainter::SlotOfCode(104), std::nullopt);
    EXPECT_EQ(TexturePainter::SlotOfCode(-2), std::nullopt);
}

}  // namespace
}  // namespace menutest

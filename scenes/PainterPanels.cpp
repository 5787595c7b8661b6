/*
 * Builds the livery painter's off-screen canvas, its windows and its input handling around a
 * painter and a hub that already exist. BuildPainterPanels makes the cars' paint pieces answer
 * rays, points an orthographic camera at a one-unit square far from the showroom, and fills the
 * editor with panels whose callbacks go to the painter, its UI component or the file import.
 * PainterTouchGate sits on the editor and settles from frame to frame whether a press belongs to
 * the car, the windows or the orbit. Stickers, fonts, tabs and slots reach the painter as plain
 * indices, so lists and loops must keep the same order.
 */
#include "scenes/PainterPanels.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "garage/CarSetup.h"
#include "garage/TexturePainter.h"
#include "garage/TexturePainterUI.h"
#include "garage/VrakPaintTuning.h"
#include "menus/ButtonSounds.h"
#include "menus/MenuCamera.h"
#include "menus/MenuInput.h"
#include "menus/MenuManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Gallery.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/LiveryLayout.h"
#include "race/Localization.h"
#include "scenes/FilePickerView.h"
#include "scenes/UiKit.h"
#include "world/BrowseFile.h"

namespace tolvan::scenes {

namespace {

using Json = nlohmann::json;
using Vrak::MenuManager;

const Color kPanel{0.06f, 0.07f, 0.1f, 0.88f};

// Far below the showroom and beyond the menu camera's reach: only the canvas camera sees it.
const Vec3 kCanvasPlace{0, -500, 0};
// Side of the square canvas texture. The canvas is one unit wide, so one pixel covers 1/1024 of a
// unit.
constexpr int kCanvasPixels = 1024;
// A text stamp is a tenth of the brush; letters this size make up for it.
constexpr float kTextCharacterSize = 8;

// The car under a panel is not painted through it.
SceneObject& ToolPanel(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
    return Panel(parent, name, anchor, offset, size, kPanel);
}

// Builds a caption and a bar in one 420 by 36 row and returns the wired slider, so a caller can
// keep it and move it from code. The caption also names the row object.
Slider& MakeSlider(SceneObject& parent, const std::string& caption, Vec2 offset, float min, float max, float value,
                   std::function<void(float)> onChange) {
    SceneObject& row = Place(parent, caption + " Row", kTopLeft, offset, {420, 36}).gameObject();
    Label(row, "Caption", kLeft, {0, 0}, {130, 36}, 17, caption, kUiMuted);
    SceneObject& o = Place(row, "Slider", kRight, {0, 0}, {280, 22}).gameObject();
    Picture(o, "Back", kCentre, {0, 0}, {280, 22}, SpriteSheet::Get("UI/Sprites", "Bar"), Color{1, 1, 1, 0.15f});
    RectTransform& fillArea = Place(o, "Fill Area", kCentre, {0, 0}, {280, 22});
    Image& fill = Picture(fillArea.gameObject(), "Fill", kLeft, {0, 0}, {0, 22}, SpriteSheet::Get("UI/Sprites", "Bar"), kUiAccent);
    fill.rectTransform()->Stretch();
    // The handle's area is narrower than the bar by one handle width, 280 - 24 = 256, so the
    // handle's centre stops 12 short of either end and its edges stay on the bar.
    RectTransform& handleArea = Place(o, "Handle Area", kCentre, {0, 0}, {256, 22});
    Image& handle = Picture(handleArea.gameObject(), "Handle", kCentre, {0, 0}, {24, 32}, SpriteSheet::Get("UI/Sprites", "Button"),
                            Color::white());
    Slider& slider = WireSlider(o, fill, handle, min, max);
    // The starting value is set silently and before the listener is added, so building the panel
    // does not push a value into the painter.
    slider.SetValueWithoutNotify(value);
    slider.onValueChanged.AddListener(std::move(onChange));
    return slider;
}

// Lets the painter read touches only while the finger is not on one of the painter's
// windows, and holds the showroom's orbit still while a press that began on the car lasts,
// so painting does not turn the camera; a press beside the car turns it as usual. A desktop
// has no touches: a mouse press that begins on the car is handed to the painter as one.
class PainterTouchGate : public Component {
public:
    // Id of the touch that stands in for the mouse. Begin, move and end must all use the same one,
    // or the touch would never be matched with its release.
    static constexpr int kMouseFinger = 77;

    Ref<TexturePainter> painter;
    Ref<TexturePainterUI> windows;
    Ref<Vrak::MenuCamera> orbit;
    // Settled once, when a press begins, and kept until the lift. A finger that starts on the car
    // and slides onto a window still holds the orbit still.
    bool pressOnCar = false;

    void OnDisable() override {
        StopFeeding();
        if (painter) painter->CanMoveVoid(false);
        if (orbit) orbit->SetEnabled(true);
        pressOnCar = false;
    }
    void Update() override {
        if (!painter) return;
        InputState& input = Input::state();
        const Vec2 mouse = Vec2(Input::mousePosition());
        if (feeding_) {
            if (Input::GetMouseButton(0)) {
                input.MoveTouch(kMouseFinger, mouse);
            } else {
                // The lift comes before the orbit line below, so the camera is free again in the
                // same frame the button is released.
                StopFeeding();
                Lifted();
            }
            painter->CanMoveVoid(true);
            if (orbit) orbit->SetEnabled(!pressOnCar);
            return;
        }
        // Touch wins over the mouse, and the first finger alone decides; further fingers do not
        // change where the press is judged to be.
        const bool touching = Input::touchCount() > 0;
        const Vec2 at = touching ? Input::GetTouch(0).position : mouse;
        // Only the painter's own windows count: the menu's drag area lies under the whole screen.
        Graphic* top = EventSystem::Of(gameObject().world()).Raycast(at);
        // The gate sits on the editor object, so being a child of this transform means belonging
        // to the painter's windows, the file picker included. A hit on other menu graphics still
        // counts as open ground.
        const bool overUi = top && top->gameObject().transform().IsChildOf(transform());
        const bool began = touching ? Input::GetTouch(0).phase == TouchPhase::Began : Input::GetMouseButtonDown(0);
        const bool held = touching || Input::GetMouseButton(0);
        // A new press replaces the old answer. One that starts on a window or beside the car gives
        // false, which leaves the orbit enabled.
        if (began) pressOnCar = !overUi && OverCar(at);
        // Covers real touches; a mouse stroke is ended in the feeding branch above.
        if (!held && pressOnCar) Lifted();
        if (began && pressOnCar && !touching) {
            // The mouse's own button stays as it is: the handed-over touch does not press it again.
            const bool simulate = input.simulateMouseWithTouches;
            input.simulateMouseWithTouches = false;
            input.BeginTouch(kMouseFinger, mouse);
            input.simulateMouseWithTouches = simulate;
            // From the next frame on, the feeding branch moves this touch along with the mouse.
            feeding_ = true;
        }
        // For a real touch the permission follows the finger: it is withdrawn while the finger is
        // over a window and comes back when it leaves, even within one press.
        painter->CanMoveVoid(!overUi);
        if (orbit) orbit->SetEnabled(!pressOnCar);
    }

private:
    bool feeding_ = false;

    // The finger is off the car once it is off the screen: the pointer goes with it.
    void Lifted() {
        pressOnCar = false;
        if (windows) windows->EnableDisablePointer(false);
    }

    // Can be called at any time: without a running mouse stroke it ends no touch.
    void StopFeeding() {
        if (feeding_) Input::state().EndTouch(kMouseFinger);
        feeding_ = false;
    }
    // The caller has already checked the painter. The ray reaches 200 units and must land on a
    // MeshCollider, the kind AddPaintColliders puts on the body pieces; a hit on another kind of
    // collider counts as beside the car. Without a scene camera no press counts as on the car.
    bool OverCar(Vec2 at) const {
        if (!painter->sceneCamera) return false;
        RaycastHit hit;
        const Ray ray = painter->sceneCamera->ScreenPointToRay(Vec3(at, 0));
        return Physics::Raycast(ray, hit, 200) && dynamic_cast<MeshCollider*>(hit.collider.get());
    }
};

// Takes a path with slashes, such as "Paint Tuning/Close Button", and gives null when the path
// leads nowhere, so callers must test the result.
SceneObject* FindUnder(SceneObject& root, std::string_view path) {
    Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// What the sticker file offers. The fonts and fontNames lists run in parallel: entry i of one
// belongs to entry i of the other, so they must grow together.
struct StickerSet {
    std::vector<std::vector<std::string>> pages;
    std::vector<std::string> fonts, fontNames;
};

// Reads leniently: a missing file or a root that is not an object is logged and gives an empty
// set, and a missing "pages" or "fonts" key counts as an empty list. The rest of the build copes
// with empty lists.
StickerSet ReadStickers() {
    StickerSet set;
    auto data = Resources::LoadJson("Stickers/Stickers.json");
    if (!data || !data->is_object()) {
        Log::Error("No sticker set: assets/Stickers/Stickers.json is missing; the painter offers only imported pictures");
        return set;
    }
    for (const Json& page : data->value("pages", Json::array())) {
        std::vector<std::string> names;
        for (const Json& n : page)
            if (n.is_string()) names.push_back(n.get<std::string>());
        // A page left without a single name is dropped, so the page arrows do not lead to a blank
        // panel. A page of ["A", 5] keeps one sticker; a page of [5] disappears.
        if (!names.empty()) set.pages.push_back(std::move(names));
    }
    for (const Json& f : data->value("fonts", Json::array())) {
        if (!f.is_object() || !f.contains("file") || !f["file"].is_string()) continue;
        set.fonts.push_back(f["file"].get<std::string>());
        // A font without a name of its own shows its file name on the button, which keeps both
        // lists the same length.
        set.fontNames.push_back(f.value("name", f["file"].get<std::string>()));
    }
    return set;
}

}  // namespace

// Gives the body pieces named by the car's definition a collider made from their own mesh and
// returns how many were added. Pieces without a mesh are passed over, and so are those that
// already have a MeshCollider, so a second call on the same car adds nothing and returns 0.
int AddPaintColliders(SceneObject& car, const nlohmann::json& definition) {
    int added = 0;
    for (const Ref<MeshRenderer>& piece : Vrak::FindPaintPieces(car, definition).body) {
        if (!piece) continue;
        SceneObject& o = piece->gameObject();
        auto* filter = o.GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh || o.GetComponent<MeshCollider>()) continue;
        o.AddComponent<MeshCollider>().SetSharedMesh(filter->sharedMesh);
        ++added;
    }
    return added;
}

// Needs a hub with its livery painter set and an object named "Menu UI" in the world. If either is
// missing it logs and returns before building anything. The order inside matters: stickers and the
// first text line are loaded before the cursors and buttons that use them, and the editor is
// switched off last.
void BuildPainterPanels(World& world, MenuManager& hub, const nlohmann::json& data) {
    (void)data;
    World::AwakeBatch batch(world);
    TexturePainter* painterPtr = hub.decalsScript.get();
    SceneObject* canvas = world.Find("Menu UI");
    if (!painterPtr || !canvas) {
        Log::Error("The menu has no livery painter or no canvas; the painter is left out");
        return;
    }
    TexturePainter& painter = *painterPtr;
    // The callbacks below capture this handle by value and test it before each use, rather than
    // holding on to the local reference.
    Ref<TexturePainter> p = painter;
    // The stamps: a sticker, and a line of text whose letters stand about as tall as a
    // sticker of the same brush size.
    World::RegisterTemplate(TexturePainter::kDecalTemplate, [](SceneObject& root) { root.AddComponent<SpriteRenderer>(); });
    World::RegisterTemplate(TexturePainter::kTextTemplate, [](SceneObject& root) {
        auto& text = root.AddComponent<TextMesh>();
        text.anchor = TextAnchor::MiddleCenter;
        text.alignment = TextAlignment::Center;
        text.characterSize = kTextCharacterSize;
    });

    // The showroom cars answer a touch with the livery coordinate under it.
    for (auto& v : hub.menuVehicles) {
        // A car without a vehicle object or a readable definition gets no colliders here, and the
        // loop goes on with the next one.
        auto definition = Resources::LoadJson("PlayerVehicles/" + v.resourceName + ".json");
        if (v.vehicle && definition) AddPaintColliders(*v.vehicle, *definition);
    }

    // ---- The canvas: a square the size of the livery, seen by an orthographic camera.
    SceneObject& canvasRoot = world.CreateObject("Livery Canvas");
    canvasRoot.transform().SetPosition(kCanvasPlace);
    auto texture = std::make_shared<RenderTexture>(kCanvasPixels, kCanvasPixels, 0);
    texture->Create();
    painter.canvasTexture = texture;
    SceneObject& camObject = canvasRoot.CreateChild("Canvas Camera");
    camObject.transform().SetLocalPosition({0, 0, -1});
    auto& canvasCam = camObject.AddComponent<Camera>();
    canvasCam.orthographic = true;
    // Orthographic size is half the height seen, so 0.5 shows exactly one unit, and the square
    // texture makes the width one unit too. Canvas positions therefore run from -0.5 to 0.5 on
    // both axes, with 0, 0 in the middle.
    canvasCam.orthographicSize = 0.5f;
    canvasCam.nearClipPlane = 0.01f;
    // The camera stands at z -1 and the canvas lies at z 0, a distance of 1, which is inside the
    // 0.01 to 2 range. Stamps moved more than a unit behind the canvas would be cut off.
    canvasCam.farClipPlane = 2;
    canvasCam.clearFlags = CameraClearFlags::SolidColor;
    // Clears to zero alpha, so places that neither the livery nor a stamp covers stay transparent
    // in the texture.
    canvasCam.backgroundColor = Color{0, 0, 0, 0};
    canvasCam.targetTexture = texture;
    canvasCam.drawOnProcessor = true;
    painter.canvasCam = canvasCam;
    camObject.SetActive(false);  // the menu switches it on when it opens the painter
    // The livery under the stamps, drawn first.
    SceneObject& background = canvasRoot.CreateChild("Canvas Background");
    auto& backgroundSprite = background.AddComponent<SpriteRenderer>();
    // The painter and the background sprite share this one material, so a livery texture the
    // painter sets on it shows up on the canvas.
    painter.baseMaterial = std::make_shared<Material>("Unlit/Transparent");
    backgroundSprite.material = painter.baseMaterial;
    backgroundSprite.size = {1, 1};
    backgroundSprite.sortingOrder = -1000000;
    SceneObject& container = canvasRoot.CreateChild("Brush Container");
    painter.brushContainer = container;

    // The cursor and its mirrored twin sit beside the stamps, not among them: clearing the
    // stamps leaves them.
    StickerSet stickers = ReadStickers();
    // Flattens the pages into one list: with pages of 10 and 8 stickers, the second page begins at
    // index 10. The sticker buttons further down count the same way from 0, so this list must be
    // empty beforehand and both loops must walk the pages in the same order.
    for (const auto& page : stickers.pages)
        for (const std::string& name : page) painter.decals.push_back(SpriteSheet::Picture("Stickers/" + name + ".png"));
    painter.fonts = stickers.fonts;
    // Set before the cursors and the input field are made, since they copy their first text from
    // here.
    painter.DecalText = "TOLVAN";
    // Makes one cursor node with a sticker and a text child and stores all three in the painter's
    // fields. The text child starts hidden, so the sticker is what shows first. With no stickers
    // or fonts loaded, the sprite or font is simply left unset.
    auto cursorPair = [&](const std::string& name, Ref<SceneObject>& node, Ref<SceneObject>& sprite, Ref<SceneObject>& text) {
        SceneObject& c = canvasRoot.CreateChild(name);
        node = c;
        SceneObject& s = c.CreateChild(name + " Sticker");
        auto& r = s.AddComponent<SpriteRenderer>();
        if (!painter.decals.empty()) r.sprite = painter.decals.front();
        r.sortingOrder = 1;
        sprite = s;
        SceneObject& t = c.CreateChild(name + " Text");
        t.transform().SetLocalScale({0.1f, 0.1f, 1});  // a text stamp is a tenth of the brush
        auto& mesh = t.AddComponent<TextMesh>();
        mesh.text = painter.DecalText;
        mesh.anchor = TextAnchor::MiddleCenter;
        mesh.alignment = TextAlignment::Center;
        mesh.characterSize = kTextCharacterSize;
        if (!painter.fonts.empty()) mesh.font = painter.fonts.front();
        t.SetActive(false);
        text = t;
    };
    cursorPair("Brush Cursor", painter.Cursor, painter.brushCursor, painter.TextCursor);
    cursorPair("Mirror Cursor", painter.MirrorCursor, painter.MirrorBrushCursor, painter.MirrorTextCursor);
    painter.MirrorCursor->SetActive(false);

    // Where the zone buttons put the cursor: the middle of each part of the first car's body.
    if (!hub.menuVehicles.empty()) {
        // One layout, taken from the first car, serves the zone buttons. If its definition cannot
        // be read, body is an empty object and the default size and centre below are used.
        auto definition = Resources::LoadJson("PlayerVehicles/" + hub.menuVehicles.front().resourceName + ".json");
        const Json body = definition ? definition->value("body", Json::object()) : Json::object();
        auto vec = [&](const char* key, Vec3 fallback) {
            // Accepts exactly three numbers; anything else, such as a list of two, falls back as a
            // whole rather than in part.
            const Json v = body.value(key, Json());
            return v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number()
                       ? Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>())
                       : fallback;
        };
        const LiveryFrame frame = LiveryFrame::OfBody(vec("size", {1.8f, 0.55f, 4.2f}), vec("center", {0, 0.15f, 0}));
        auto zone = [&](LiveryRegion r) {
            const Vec2 uv = LiveryRegionCentre(frame, r);
            // Livery coordinates run from 0 to 1 while the canvas is centred on 0, hence the shift
            // by half: 0.25, 0.75 becomes -0.25, 0.25, and 0.5, 0.5 is the canvas middle.
            return Vec3(uv.x - 0.5f, uv.y - 0.5f, 0);
        };
        painter.HoodZone = zone(LiveryRegion::Top);
        painter.LeftZone = zone(LiveryRegion::Left);
        painter.RightZone = zone(LiveryRegion::Right);
        painter.FrontZone = zone(LiveryRegion::Front);
        painter.BackZone = zone(LiveryRegion::Back);
    }

    if (SceneObject* cam = world.Find("Main Camera")) painter.sceneCamera = cam->GetComponent<Camera>();
    painter.carManager = hub;
    painter.carColorManager = hub.paintScript;
    painter.LocalizationManager = hub.LocalizationManager;
    painter.productName = std::string(Gallery::kProductName);

    // ---- The windows. The menu's placeholder for them, when it made one, becomes them.
    SceneObject* editorPtr = FindUnder(*canvas, "Livery Editor");
    if (editorPtr) {
        std::vector<SceneObject*> old;
        // The children are gathered first because destroying one changes the list being walked.
        for (const auto& child : editorPtr->children()) old.push_back(child.get());
        for (SceneObject* o : old) world.DestroyImmediate(*o);
        // The placeholder's own picture goes as well, but the object itself stays, so handles
        // other code has to it remain good.
        if (auto* image = editorPtr->GetComponent<Image>()) world.DestroyImmediate(*image);
    } else {
        editorPtr = &RectTransform::Create(*canvas, "Livery Editor").gameObject();
    }
    SceneObject& editor = *editorPtr;
    editor.GetComponent<RectTransform>()->Stretch();
    auto& ui = editor.AddComponent<TexturePainterUI>();
    Ref<TexturePainterUI> u = ui;
    ui.DecalManager = painter;
    painter.UiManager = ui;
    ui.sounds = hub.Sounds;
    // Wraps a call on the painter for a button; the result does nothing once the painter is gone.
    auto on = [p](auto&& call) {
        return [p, call] {
            if (p) call(*p);
        };
    };

    Label(editor, "Title", kTopLeft, {24, -14}, {360, 44}, 30, "LIVERY EDITOR", kUiAccent).alignment = TextAnchor::MiddleLeft;
    MakeButton(editor, "Exit Button", kTopRight, {-24, -12}, {170, 52}, "EXIT", on([](TexturePainter& t) { t.ExitFromDecal(); }));
    Text& notice = Label(editor, "Saved Text", kTop, {0, -80}, {600, 44}, 28, "", kUiAccent);
    painter.SavedText = notice;
    notice.gameObject().SetActive(false);
    Button& apply = MakeButton(editor, "Apply Button", kRight, {-24, 40}, {180, 70}, "APPLY",
                               on([](TexturePainter& t) { t.ApplyDecals(); }), kUiPrimary);
    ui.ApplyDecalButton = apply.gameObject();
    MakeButton(editor, "Undo Button", kRight, {-24, -50}, {180, 56}, "UNDO", on([](TexturePainter& t) { t.Undo(); }));
    Image& circle = Picture(editor, "Apply Circle", kRight, {-24, 40}, {90, 90}, SpriteSheet::Picture("Stickers/Ring.png"), kUiAccent);
    ui.ApplyDecalCircle = circle.gameObject();
    Image& pointer = Picture(editor, "Pointer", kBottomLeft, {0, 0}, {44, 44}, SpriteSheet::Picture("Stickers/Target.png"),
                             Color{1, 1, 1, 0.9f});
    // Anchored at the bottom left with a centred pivot, so the position given to it is where the
    // middle of the target lands, measured from that corner.
    pointer.rectTransform()->pivot = kCentre;
    ui.Pointer = pointer.rectTransform();
    pointer.gameObject().SetActive(false);

    // Tool panels over a row of tabs; one shows at a time.
    const Vec2 toolSize{920, 176};
    // A tab's place in this list is its panel's index in tools and in BottomPanels, and the number
    // its button passes to OpenBottomPanel. The sections below pick tools[0] to tools[5] by hand,
    // so a change of order has to be made there too.
    const char* tabs[] = {"STICKERS", "TEXT", "COLOUR", "SIZE", "PLACE", "SLOTS"};
    std::vector<SceneObject*> tools;
    for (int i = 0; i < 6; ++i) {
        tools.push_back(&ToolPanel(editor, std::string(tabs[i]) == "STICKERS" ? "Sticker Tools" : std::string(tabs[i]) + " Tools",
                                   kBottom, {0, 76}, toolSize));
        ui.BottomPanels.emplace_back(tools.back());
        // Six tabs, 150 apart, are centred on the screen: i = 0 lands at -375 and i = 5 at 375. At
        // 142 wide they leave gaps of 8.
        MakeButton(editor, std::string(tabs[i]) + " Tab", kBottom, {-375.0f + 150.0f * i, 12}, {142, 54}, tabs[i], [u, i] {
            if (u) u->OpenBottomPanel(i);
        });
    }

    // Stickers: pages of buttons, the page arrows and the import.
    SceneObject& stickerTools = *tools[0];
    // Runs on across the pages instead of restarting, because it addresses the painter's flat
    // sticker list.
    int index = 0;
    for (size_t pageNo = 0; pageNo < stickers.pages.size(); ++pageNo) {
        SceneObject& page = Place(stickerTools, "Sticker Page " + std::to_string(pageNo + 1), kCentre, {-60, 0}, {580, 160}).gameObject();
        ui.StickerPanels.emplace_back(&page);
        const auto& names = stickers.pages[pageNo];
        for (size_t k = 0; k < names.size(); ++k, ++index) {
            // Two rows of six: k = 7 gives column 1, so x = -240 + 96 = -144, in the lower row at
            // y = -38. The grid has places for twelve stickers a page.
            const float x = -240.0f + 96.0f * static_cast<float>(k % 6), y = k < 6 ? 38.0f : -38.0f;
            Button& b = MakeButton(page, names[k], kCentre, {x, y}, {88, 70}, "", [p, index] {
                if (p) p->SetBrushDecal(index);
            });
            Picture(b.gameObject(), "Picture", kCentre, {0, 0}, {62, 62}, painter.decals[static_cast<size_t>(index)], Color::white());
        }
        // The first page alone starts visible; the arrows below then change pages through the UI
        // component.
        page.SetActive(pageNo == 0);
    }
    Label(stickerTools, "Page Caption", kTopLeft, {12, -6}, {120, 26}, 16, "STICKERS", kUiMuted);
    MakeButton(stickerTools, "Previous Page", kLeft, {10, 0}, {52, 70}, "<", [u] { if (u) u->PreviousStickerPanel(); });
    MakeButton(stickerTools, "Next Page", kRight, {-190, 0}, {52, 70}, ">", [u] { if (u) u->NextStickerPanel(); });

    // The import: a pick among the ".png" pictures in the pictures folder and home, or from
    // the gallery, the pictures folder and its albums.
    auto& browse = hub.gameObject().AddComponent<BrowseFile>();
    Ref<BrowseFile> bf = browse;
    browse.DecalManager = painter;
    browse.LocalizationManager = hub.LocalizationManager;
    painter.FileBrowserManager = browse;
    MakeButton(stickerTools, "Import Button", kRight, {-14, 40}, {160, 62}, "IMPORT", [bf] { if (bf) bf->OpenBrowseFile(); }, kUiPrimary);
    MakeButton(stickerTools, "Gallery Button", kRight, {-14, -40}, {160, 62}, "GALLERY", [bf] { if (bf) bf->UploadCustomSticker(); },
               kUiPrimary);

    // Text: the line, and a button per font.
    SceneObject& textTools = *tools[1];
    Image& field = Picture(textTools, "Text Field", kTop, {0, -16}, {600, 52}, SpriteSheet::Get("UI/Sprites", "Button"),
                           Color{0.12f, 0.14f, 0.2f, 1});
    field.raycastTarget = true;
    auto& input = field.gameObject().AddComponent<InputField>();
    input.characterLimit = 24;
    input.textComponent = Label(field.gameObject(), "Text", kCentre, {0, 0}, {570, 52}, 24, "", Color::white());
    input.placeholder = Label(field.gameObject(), "Placeholder", kCentre, {0, 0}, {570, 52}, 24, "Type the text", kUiMuted);
    // Shows the painter's current line without raising a change, so the field and the text cursors
    // start out the same.
    input.SetTextWithoutNotify(painter.DecalText);
    input.onValueChanged.AddListener([p](const std::string& s) {
        if (p) p->SetTextString(s);
    });
    for (size_t f = 0; f < stickers.fonts.size(); ++f) {
        const int fi = static_cast<int>(f);
        // Buttons are 220 apart from -330, so the fourth sits at 330 and ends at 433, inside the
        // panel's half width of 460. That is the room this row has.
        MakeButton(textTools, "Font " + std::to_string(f + 1), kBottom, {-330.0f + 220.0f * fi, 18}, {206, 54}, stickers.fontNames[f],
                   [p, fi] { if (p) p->SetTextFont(fi); });
    }

    // Colour: three channels, and the paint shop's palette.
    SceneObject& colourTools = *tools[2];
    // Turns one of the painter's float setters into a slider callback, with the same test for a
    // painter that is gone. The size panel uses it too.
    auto channel = [p](void (TexturePainter::*set)(float)) {
        return [p, set](float v) {
            if (p) ((*p).*set)(v);
        };
    };
    // All three channels start at 1, which is plain white.
    MakeSlider(colourTools, "RED", {20, -16}, 0, 1, 1, channel(&TexturePainter::RedDecalMaterial));
    MakeSlider(colourTools, "GREEN", {20, -64}, 0, 1, 1, channel(&TexturePainter::GreenDecalMaterial));
    MakeSlider(colourTools, "BLUE", {20, -112}, 0, 1, 1, channel(&TexturePainter::BlueDecalMaterial));
    if (hub.paintScript) {
        const auto& palette = hub.paintScript->BodyCol;
        for (size_t i = 0; i < palette.size() && i < 12; ++i) {
            const int ci = static_cast<int>(i);
            Color c = palette[i];
            // The swatch is drawn opaque whatever alpha the palette holds. This changes a local
            // copy: the button passes the painter an index, not this colour.
            c.a = 1;
            // Two rows of six again: swatch 7 stands at x = 470 + 72 = 542 in the row at -96.
            // Palette entries after the twelfth get no button.
            MakeButton(colourTools, "Swatch " + std::to_string(i), kTopLeft, {470.0f + 72.0f * static_cast<float>(i % 6), i < 6 ? -22.0f : -96.0f},
                       {62, 62}, "", [p, ci] { if (p) p->SetColor(ci); }, c);
        }
    }

    // Size and turn.
    SceneObject& sizeTools = *tools[3];
    Slider& size = MakeSlider(sizeTools, "SIZE", {20, -16}, 0.02f, 0.4f, 0.06f, channel(&TexturePainter::SetBrushSize));
    MakeSlider(sizeTools, "WIDTH", {20, -64}, 0.25f, 2.5f, 1, channel(&TexturePainter::SetBrushSizeX));
    MakeSlider(sizeTools, "HEIGHT", {20, -112}, 0.25f, 2.5f, 1, channel(&TexturePainter::SetBrushSizeY));
    Slider& turn = MakeSlider(sizeTools, "ROTATION", {470, -16}, 0, 360, 0, channel(&TexturePainter::SetBrushRotation));
    // The painter keeps these two sliders and the rotation label, so it can reach them when size
    // or turn changes other than by dragging.
    painter.sizeSlider = size;
    painter.rotationSlider = turn;
    painter.rotationText = Label(sizeTools, "Rotation Value", kTopLeft, {800, -64}, {100, 36}, 20, "0°", Color::white());
    MakeButton(sizeTools, "Flip X Button", kBottomLeft, {480, 16}, {150, 54}, "FLIP X", on([](TexturePainter& t) { t.FlipX(); }));
    MakeButton(sizeTools, "Flip Y Button", kBottomLeft, {650, 16}, {150, 54}, "FLIP Y", on([](TexturePainter& t) { t.FlipY(); }));

    // Place: the zones, the arrow steps and the mirror.
    SceneObject& placeTools = *tools[4];
    const char* zones[] = {"Hood", "Left", "Right", "Front", "Back"};
    for (int z = 0; z < 5; ++z) {
        // The zone name in its original spelling is what BrushZone receives; the upper-case copy
        // is just the caption. Renaming an entry here therefore changes the argument, not merely
        // the label.
        std::string zoneName = zones[z];
        std::string caption = zoneName;
        // The unsigned char parameter matters because toupper is undefined for negative values
        // other than EOF.
        std::transform(caption.begin(), caption.end(), caption.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        MakeButton(placeTools, zoneName + " Zone", kTopLeft, {16.0f + 112.0f * z, -14}, {104, 50}, caption, [p, zoneName] {
            if (p) p->BrushZone(zoneName);
        });
    }
    // Shared by the four arrows, so one press moves the same amount in either direction. Being
    // constexpr, it can be used in the lambdas without a capture.
    constexpr float kStep = 0.005f;
    MakeButton(placeTools, "Up Arrow", kBottomLeft, {130, 72}, {64, 44}, "UP", on([](TexturePainter& t) { t.MoveBrushUp(kStep); }));
    MakeButton(placeTools, "Down Arrow", kBottomLeft, {130, 14}, {64, 44}, "DOWN", on([](TexturePainter& t) { t.MoveBrushDown(kStep); }));
    MakeButton(placeTools, "Left Arrow", kBottomLeft, {50, 42}, {72, 44}, "LEFT", on([](TexturePainter& t) { t.MoveBrushLeft(kStep); }));
    MakeButton(placeTools, "Right Arrow", kBottomLeft, {202, 42}, {72, 44}, "RIGHT", on([](TexturePainter& t) { t.MoveBrushRight(kStep); }));
    Label(placeTools, "Mirror Caption", kBottomLeft, {330, 64}, {200, 30}, 17, "MIRROR", kUiMuted);
    // The position in this list is the mirror type passed on: 0 for off, 1 for on, 2 for flipped.
    const char* mirrors[] = {"OFF", "ON", "FLIPPED"};
    for (int m = 0; m < 3; ++m)
        MakeButton(placeTools, std::string("Mirror ") + mirrors[m], kBottomLeft, {330.0f + 150.0f * m, 14}, {140, 48}, mirrors[m],
                   [p, m] { if (p) p->SetMirrorType(m); });

    // Slots: five liveries per car.
    SceneObject& slotTools = *tools[5];
    Label(slotTools, "Save Caption", kTopLeft, {16, -20}, {120, 40}, 18, "SAVE", kUiMuted);
    Label(slotTools, "Load Caption", kTopLeft, {16, -100}, {120, 40}, 18, "LOAD", kUiMuted);
    // Slots count from 0 for the painter and from 1 on the buttons, so "SLOT 1" saves and loads
    // slot 0. With five slots the last button spans 740 to 878, inside the 920-wide panel.
    for (int s = 0; s < TexturePainter::kLiverySlots; ++s) {
        MakeButton(slotTools, "Save Slot " + std::to_string(s + 1), kTopLeft, {140.0f + 150.0f * s, -16}, {138, 56},
                   "SLOT " + std::to_string(s + 1), [p, s] { if (p) p->SaveLivery(s); }, kUiPrimary);
        MakeButton(slotTools, "Load Slot " + std::to_string(s + 1), kTopLeft, {140.0f + 150.0f * s, -96}, {138, 56},
                   "SLOT " + std::to_string(s + 1), [p, s] { if (p) p->LoadLivery(s); });
    }
    // Has to come after the loop that fills BottomPanels, and opens the sticker tools as the first
    // panel.
    ui.OpenBottomPanel(0);

    // ---- The file picker's window, over everything of the painter.
    FilePicker& picker = BuildFilePicker(editor, {0, 20});
    browse.Picker = picker;

    // Touches reach the painter only off its windows; a press on the car holds the orbit still.
    auto& gate = editor.AddComponent<PainterTouchGate>();
    gate.painter = painter;
    gate.windows = ui;
    gate.orbit = hub.CamManager;

    // Leaving brings back what opening the painter hid.
    for (const char* path : {"Paint Tuning", "Paint Tuning/Close Button", "Top Bar", "Price"})
        if (SceneObject* o = FindUnder(*canvas, path)) ui.ExitEnable.emplace_back(o);
    if (hub.CurrencyUI) ui.ExitEnable.push_back(hub.CurrencyUI);
    ui.ExitDisable.emplace_back(&editor);
    // Everything is built and wired by now; the painter stays out of sight until the menu opens
    // it.
    editor.SetActive(false);
    // The leave prompt answers over the painter's windows.
    for (const char* name : {"Prompt Panel", "Focus Frame"})
        if (Transform* t = canvas->transform().Find(name); t && t->GetSiblingIndex() < editor.transform().GetSiblingIndex()) {
            // Out and back in: the last child draws last.
            t->SetParent(nullptr, false);
            // A window already drawn after the editor is left where it is. When both move, the
            // prompt goes first and the focus frame second, so the frame ends up on top of the
            // prompt.
            t->SetParent(&canvas->transform(), false);
        }

    // Escape or B leaves the painter (asking first about unsaved stamps) before anything else.
    if (auto* menuInput = canvas->GetComponent<Vrak::MenuInput>()) {
        // The earlier handler is copied before being replaced, so the new one can pass on the
        // presses it does not use.
        auto previous = menuInput->onCancel;
        Ref<SceneObject> shown = editor;
        Ref<FilePicker> files = picker;
        menuInput->onCancel = [p, shown, files, previous] {
            // The picker is asked first because it lies inside the editor and both are active
            // together: one press closes the picker, and a second one leaves the painter.
            // Returning true marks the press as used.
            if (files && files->gameObject().activeInHierarchy()) {
                files->Cancel();
                return true;
            }
            if (shown && shown->activeInHierarchy() && p) {
                p->ExitFromDecal();
                return true;
            }
            // With the painter closed, the press goes to the earlier handler; if there was none,
            // the answer is false and the press stays unused.
            return previous && previous();
        };
    }
}

}  // namespace tolvan::scenes

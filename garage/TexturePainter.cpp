/*
 * Lets the player stamp pictures and text onto a flat canvas that the car's body material shows as
 * its decal layer, and bakes that canvas into a numbered livery slot. A touch on the car is turned
 * into a texture coordinate that places the cursor; stamps are spawned under brushContainer,
 * listed in DecalsList and counted by brushCounter. UpdateMaterials first adopts the car's present
 * layer as the canvas background and later puts the canvas on the car. A bake reads the canvas
 * into a picture, makes it the new background, writes it to the slot's file and then changes the
 * car's stored code. While an automatic bake runs, `saving` keeps new stamps out.
 */
#include "garage/TexturePainter.h"

#include <cmath>

#include "common/CarKeys.h"
#include "garage/CarContainerAnimation.h"
#include "garage/LiveryFile.h"
#include "garage/VrakPaintTuning.h"
#include "menus/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Gallery.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Format.h"
#include "race/Localization.h"

using namespace tolvan;
namespace CarKeys = Vrak::CarKeys;

namespace {

// World units; a touch whose ray meets nothing within this distance counts as a miss.
constexpr float kRayLength = 200;
// Text stamps are shrunk by this against picture stamps: a brush of size 2 with both axis factors
// at 1 gives a picture scale of 2 and a text scale of 0.2.
constexpr float kTextScale = 0.1f;

// Scene references are optional, so an empty one is skipped here and the callers need no check of
// their own.
void SetActive(const Ref<SceneObject>& o, bool active) {
    if (o) o->SetActive(active);
}

// Null means either that the object is absent or that it has no such component; callers test the
// one pointer for both cases.
SpriteRenderer* SpriteOf(const Ref<SceneObject>& o) { return o ? o->GetComponent<SpriteRenderer>() : nullptr; }
TextMesh* TextOf(const Ref<SceneObject>& o) { return o ? o->GetComponent<TextMesh>() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- templates

void TexturePainter::RegisterStampTemplates() {
    // The name is looked up first, so calling this again leaves templates that are already
    // registered as they are.
    if (!World::HasTemplate(kDecalTemplate))
        World::RegisterTemplate(kDecalTemplate, [](SceneObject& root) { root.AddComponent<SpriteRenderer>(); });
    if (!World::HasTemplate(kTextTemplate))
        World::RegisterTemplate(kTextTemplate, [](SceneObject& root) {
            auto& text = root.AddComponent<TextMesh>();
            // Centred text grows and turns about the stamp's position, so a long string stays
            // centred where the cursor was.
            text.anchor = TextAnchor::MiddleCenter;
            text.alignment = TextAlignment::Center;
        });
}

// ---------------------------------------------------------------- lifecycle

void TexturePainter::Start() { Setup(); }

// Both handles are emptied so that the next start does not try to stop a routine that has already
// ended.
void TexturePainter::OnDisable() {
    // The routines stop with the object; the next start begins them afresh.
    updateMaterials_ = {};
    blinkCursor_ = {};
}

// The sliders and the hood position are applied before UpdateMirror, because the mirror cursor is
// derived from the main cursor's position, scale and rotation.
void TexturePainter::Setup() {
    mobile = true;
    IsAndroid = true;
    // The list gets its full length here because Record writes by index and does not append. A
    // negative maximum gives an empty list, and RoomFor then refuses each stamp.
    DecalsList.assign(static_cast<size_t>(std::max(0, MAX_BRUSH_COUNT)), nullptr);
    if (sizeSlider) SetBrushSize(sizeSlider->value());
    if (rotationSlider) SetBrushRotation(rotationSlider->value());
    if (carManager) CarIndex = carManager->vehicleIndex;
    StartUpdateMaterials();
    StartBlinkCursor();
    if (mobile)
        if (Transform* c = CursorTransform()) c->SetLocalPosition(HoodZone);
    if (Mirroring()) {
        SetActive(MirrorCursor, true);
        UpdateMirror();
    }
    if (SavedText) {
        SavedText->text.clear();
        SavedText->gameObject().SetActive(false);
    }
}

void TexturePainter::StartUpdateMaterials() {
    // One link routine at a time: a second one would adopt the live canvas as its own background.
    if (updateMaterials_) StopCoroutine(updateMaterials_);
    updateMaterials_ = StartCoroutine(UpdateMaterials());
}

// Two blink loops would write the same cursor colour out of step, so the running one is stopped
// first.
void TexturePainter::StartBlinkCursor() {
    if (blinkCursor_) StopCoroutine(blinkCursor_);
    blinkCursor_ = StartCoroutine(BlinkCursor());
}

// InitializeClose switches the canvas camera, so the camera's state decides whether the painter is
// open; without a camera the painter's own object decides alone.
bool TexturePainter::IsOpen() const {
    return gameObject().activeInHierarchy() && (!canvasCam || canvasCam->gameObject().activeInHierarchy());
}

void TexturePainter::SetCarSelected(int car) {
    // Only an open painter links the car to the canvas: a closed one draws no canvas.
    const bool live = IsOpen();
    // The car left behind shows its stored livery again, not the canvas of the next one.
    if (live && linkedCar_ >= 0 && linkedCar_ != car) RestoreStoredLivery(linkedCar_);
    CarIndex = car;
    // The remembered slot belongs to the car left behind. If it were kept, AutoBakeSlot would
    // choose the new car's slot by what was last saved or loaded for the old one.
    sessionSlot_ = -1;
    if (live) StartUpdateMaterials();
    DeleteAll();
}

// Opening turns the canvas camera on and the turntables off; closing does the reverse.
void TexturePainter::InitializeClose(bool active) {
    if (canvasCam) canvasCam->gameObject().SetActive(active);
    // The car holds still under the pointer while it is painted.
    for (CarContainerAnimation* turntable : gameObject().world().FindObjectsOfType<CarContainerAnimation>(true))
        turntable->SetEnabled(!active);
}

void TexturePainter::StartDecal() {
    DeleteAll();
    StartUpdateMaterials();
    StartBlinkCursor();
}

// Null when there is no colour manager or CarIndex lies outside its list. The material stays owned
// by that list, so the pointer is fetched afresh after a wait and not kept.
Material* TexturePainter::BodyMaterial() const {
    if (!carColorManager) return nullptr;
    const auto& list = carColorManager->Mat;
    if (CarIndex < 0 || CarIndex >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(CarIndex)].get();
}

// The background is taken at 0.5 s and the canvas is put on the car at 1.5 s. The order matters:
// once linked, the body's layer is the canvas itself and no longer the picture to paint over.
Routine TexturePainter::UpdateMaterials() {
    co_await Wait(0.5f);
    if (Material* body = BodyMaterial()) {
        auto layer = body->GetTexture("_DecalLayer");
        // While the car already shows the canvas, the background stays the last baked or loaded picture.
        if (!canvasTexture || layer != std::static_pointer_cast<Texture>(canvasTexture)) background_ = layer;
    }
    // Also runs when the car has no body material; the canvas then keeps the last known
    // background.
    if (baseMaterial) baseMaterial->SetMainTexture(background_);
    co_await Wait(1.0f);
    // Both conditions are tested after the wait, since the painter may have closed or the car may
    // have changed in that second. linkedCar_ records which car shows the canvas, so
    // SetCarSelected knows which one to restore.
    if (Material* body = BodyMaterial(); body && IsOpen()) {
        body->SetTexture("_DecalLayer", canvasTexture);
        linkedCar_ = CarIndex;
    }
    co_await Wait(1.0f);
}

// After a short delay the cursor shows 0.8 s at full strength and 0.2 s at half, a cycle of one
// second.
Routine TexturePainter::BlinkCursor() {
    co_await Wait(0.2f);
    for (;;) {
        auto show = [this](float alpha) {
            // The alpha is changed on a copy: stamps take DecalColor itself, so they come out at
            // full strength whatever the blink phase. With an alpha of 1 the dim phase shows 0.5.
            Color c = DecalColor;
            c.a *= alpha;
            if (_DecalType == DecalType::Decal) {
                if (auto* s = SpriteOf(brushCursor)) s->color = c;
            } else if (auto* t = TextOf(TextCursor)) {
                t->color = c;
            }
        };
        show(1);
        co_await Wait(0.8f);
        show(0.5f);
        co_await Wait(0.2f);
    }
}

// ---------------------------------------------------------------- touches

Transform* TexturePainter::CursorTransform() const { return Cursor ? &Cursor->transform() : nullptr; }

// Turns the first touch into a canvas position. On a miss it returns false and leaves the argument
// untouched.
bool TexturePainter::HitTestUVPosition(Vec3& uvWorldPosition) {
    if (!sceneCamera || !Input::touchCount()) return false;
    const Vec2 touch = Input::GetTouch(0).position;
    const Ray ray = sceneCamera->ScreenPointToRay(Vec3(touch.x, touch.y, 0));
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, kRayLength)) return false;
    // A texture coordinate needs a mesh with UVs, so a hit on another kind of collider, or on a
    // mesh without them, counts as a miss.
    auto* mesh = dynamic_cast<MeshCollider*>(hit.collider.get());
    if (!mesh || !mesh->sharedMesh() || mesh->sharedMesh()->uv.empty()) return false;
    const float s = canvasCam ? canvasCam->orthographicSize : 0.5f;
    // Moves the origin from the texture's corner to the canvas centre. With a camera size of 0.5,
    // UV (0.75, 0.25) becomes (0.25, -0.25) and UV (0.5, 0.5) becomes zero.
    uvWorldPosition = Vec3(hit.textureCoord.x - s, hit.textureCoord.y - s, 0);
    return true;
}

void TexturePainter::Update() {
    if (!CanMove || Input::touchCount() != 1) return;
    const Touch touch = Input::GetTouch(0);
    if (_InputMode == InputMode::Classic) {
        // ISenabled still holds the result of the previous cursor update, because the cursor is
        // updated after this test. A tap that follows a miss therefore brings the cursor back and
        // does not stamp.
        if (touch.phase == TouchPhase::Began && !moving && ISenabled) DoAction();
        UpdateBrushCursor();
    } else if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) {
        // A lifted or cancelled touch is skipped, so the cursor stays where the finger left it and
        // ApplyDecals can stamp there.
        UpdateBrushCursor();
        if (MovePointer) MovePointer();
    }
}

void TexturePainter::UpdateBrushCursor() {
    Vec3 uv(0);
    // A running bake is treated like a miss. With `mobile` set the cursor keeps its place and
    // visibility, and clearing ISenabled is what holds back the next classic tap.
    if (!HitTestUVPosition(uv) || saving) {
        if (!mobile) {
            SetActive(Cursor, false);
            SetActive(MirrorCursor, false);
        }
        ISenabled = false;
        if (_InputMode == InputMode::Advanced && EnableDisablePointer) EnableDisablePointer(false);
        return;
    }
    SetActive(Cursor, true);
    if (Transform* c = CursorTransform()) {
        const Vec3 container = brushContainer ? brushContainer->transform().position() : Vec3(0);
        // The hit is an offset from the canvas centre, so the container's world position is added
        // to reach the canvas in the scene.
        c->SetPosition(uv + container);
    }
    ISenabled = true;
    if (Mirroring()) {
        SetActive(MirrorCursor, true);
        UpdateMirror();
    }
    if (_InputMode == InputMode::Advanced && EnableDisablePointer) EnableDisablePointer(true);
}

// ---------------------------------------------------------------- stamps

const Sprite& TexturePainter::CurrentSprite() const {
    static const Sprite none;
    // Index -1 stands for the imported picture, and 0 up to the list's size for the built-in ones;
    // any other index gives an empty sprite. That sprite is static because the function returns a
    // reference.
    if (decalsIndex == -1) return importedDecal;
    if (decalsIndex >= 0 && decalsIndex < static_cast<int>(decals.size())) return decals[static_cast<size_t>(decalsIndex)];
    return none;
}

// Answers whether the given number of stamps still fits, and starts a bake if not; the stamp that
// asked is then dropped. With a capacity of 100 and 99 used, a mirrored pair needs 101 and is
// refused whole, so a pair is not split.
bool TexturePainter::RoomFor(int entries) {
    const int capacity = std::min(MAX_BRUSH_COUNT, static_cast<int>(DecalsList.size()));
    if (brushCounter + entries <= capacity) return true;
    // A full canvas is baked into the car's slot instead of writing past the list.
    Log::Info("Livery painter: the canvas is full; it is stored before more stamps are taken");
    if (!saving) StartAutoBake();
    return false;
}

// The caller must have made sure that brushCounter is inside the list, through RoomFor or the size
// check in the mirrored spawns. Local position and scale are set after this call because they are
// relative to the new parent.
void TexturePainter::Record(SceneObject& stamp) {
    if (brushContainer) stamp.transform().SetParent(&brushContainer->transform(), true);
    DecalsList[static_cast<size_t>(brushCounter)] = Ref<SceneObject>(stamp);
    ++brushCounter;
}

void TexturePainter::DoAction() {
    if (saving) return;
    Vec3 uv(0);
    // The touch is tested first, so a tap beside the car cannot start a bake through RoomFor.
    if (HitTestUVPosition(uv) && RoomFor(Mirroring() ? 2 : 1)) {
        // Flips are signs of 1 or -1 multiplied into the axis factors. With flippedX -1,
        // XBrushSize 2 and brushSize 0.5 the x scale is -1.
        const Vec3 scale = Vec3(flippedX * XBrushSize, flippedY * YBrushSize, 1) * brushSize;
        const Quat rot = Euler(0, 0, rotation);
        if (_DecalType == DecalType::Text) {
            if (SceneObject* copy = Instantiate(kTextTemplate, Vec3(0), rot)) {
                if (auto* t = copy->GetComponent<TextMesh>()) {
                    // An index outside the list leaves the font of the template in place.
                    if (fontIndex >= 0 && fontIndex < static_cast<int>(fonts.size())) t->font = fonts[static_cast<size_t>(fontIndex)];
                    t->color = DecalColor;
                    t->text = DecalText;
                }
                Record(*copy);
                copy->transform().SetLocalPosition(uv);
                copy->transform().SetLocalScale(scale * kTextScale);
                if (Mirroring()) SpawnMirroredText();
            }
        } else if (SceneObject* copy = Instantiate(kDecalTemplate, Vec3(0), rot)) {
            if (auto* s = copy->GetComponent<SpriteRenderer>()) {
                s->sprite = CurrentSprite();
                s->color = DecalColor;
                // Later stamps cover earlier ones and the cursor stays above them. With
                // brushCounter at 4 the stamp gets order 4 and the cursor 5; a mirrored copy then
                // gets 5 and moves the cursor to 6.
                s->sortingOrder = brushCounter;
            }
            if (auto* cursor = SpriteOf(brushCursor)) cursor->sortingOrder = brushCounter + 1;
            Record(*copy);
            copy->transform().SetLocalPosition(uv);
            copy->transform().SetLocalScale(scale);
            if (Mirroring()) SpawnMirroredDecal();
        }
    }
    // Bakes as soon as the last entry is used, without waiting for another tap. RoomFor may
    // already have started a bake above, hence the test of `saving`.
    if (brushCounter >= MAX_BRUSH_COUNT && !saving) StartAutoBake();
}

// Stamps at the cursor's place, not at the touch, so it also works after arrow moves. It does not
// bake after filling the last entry; the next RoomFor that finds no space does that.
void TexturePainter::ApplyDecals() {
    if (saving || !RoomFor(Mirroring() ? 2 : 1)) return;  // nothing is stamped into a canvas being stored
    // Makes ExitFromDecal ask before the unsaved stamps are given up.
    HasSaved = false;
    Transform* cursor = CursorTransform();
    // This is a world position, and unlike in DoAction it is not set again after parenting.
    // Without a cursor the stamp lands at the world origin.
    const Vec3 at = cursor ? cursor->position() : Vec3(0);
    const Vec3 scale = Vec3(flippedX * XBrushSize, flippedY * YBrushSize, 1) * brushSize;
    const Quat rot = Euler(0, 0, rotation);
    if (_DecalType == DecalType::Text) {
        SceneObject* copy = Instantiate(kTextTemplate, at, rot);
        if (!copy) return;
        if (auto* t = copy->GetComponent<TextMesh>()) {
            if (fontIndex >= 0 && fontIndex < static_cast<int>(fonts.size())) t->font = fonts[static_cast<size_t>(fontIndex)];
            t->color = DecalColor;
            t->text = DecalText;
        }
        Record(*copy);
        copy->transform().SetLocalScale(scale * kTextScale);
        if (Mirroring()) SpawnMirroredText();
    } else {
        SceneObject* copy = Instantiate(kDecalTemplate, at, rot);
        if (!copy) return;
        if (auto* s = copy->GetComponent<SpriteRenderer>()) {
            s->sprite = CurrentSprite();
            s->color = DecalColor;
        }
        Record(*copy);
        copy->transform().SetLocalScale(scale);
        if (Mirroring()) SpawnMirroredDecal();
    }
}

// Copies the mirror cursor's transform, so UpdateMirror must have run since the cursor last
// changed. The size is checked again because the main stamp has just taken an entry.
void TexturePainter::SpawnMirroredDecal() {
    if (!MirrorCursor || brushCounter >= static_cast<int>(DecalsList.size())) return;
    const Transform& m = MirrorCursor->transform();
    SceneObject* copy = Instantiate(kDecalTemplate, m.position(), m.rotation());
    if (!copy) return;
    copy->SetName("DecalEntityMirrored");
    if (auto* s = copy->GetComponent<SpriteRenderer>()) {
        s->sprite = CurrentSprite();
        s->color = DecalColor;
        s->sortingOrder = brushCounter;
    }
    if (auto* cursor = SpriteOf(brushCursor)) cursor->sortingOrder = brushCounter + 1;
    Record(*copy);
    // The mirror cursor's scale already contains the brush size and the flips, so nothing more is
    // multiplied in.
    copy->transform().SetLocalScale(m.localScale());
}

void TexturePainter::SpawnMirroredText() {
    if (!MirrorCursor || brushCounter >= static_cast<int>(DecalsList.size())) return;
    const Transform& m = MirrorCursor->transform();
    SceneObject* copy = Instantiate(kTextTemplate, m.position(), m.rotation());
    if (!copy) return;
    copy->SetName("TextEntityMirrored");
    if (auto* t = copy->GetComponent<TextMesh>()) {
        t->text = DecalText;
        if (fontIndex >= 0 && fontIndex < static_cast<int>(fonts.size())) t->font = fonts[static_cast<size_t>(fontIndex)];
        t->color = DecalColor;
    }
    Record(*copy);
    // The cursor's own scale is not shrunk for text, so the text factor is applied here as it is
    // for the main stamp.
    copy->transform().SetLocalScale(m.localScale() * kTextScale);
}

void TexturePainter::Undo() {
    if (brushCounter <= 0) return;
    // brushCounter is the index of the next free entry, so lowering it first makes it point at the
    // newest stamp. The next Record overwrites that entry.
    --brushCounter;
    if (brushCounter < static_cast<int>(DecalsList.size()))
        if (SceneObject* stamp = DecalsList[static_cast<size_t>(brushCounter)].get()) gameObject().world().Destroy(*stamp);
}

// Removes the loose stamps but not the baked background. Old list entries stay behind, and with
// the counter at zero they no longer count and are overwritten in turn.
void TexturePainter::DeleteAll() {
    brushCounter = 0;
    if (!brushContainer) return;
    World& world = gameObject().world();
    for (const auto& child : brushContainer->children()) {
        // The cursors live under the container too; only stamps are removed.
        if (child.get() == Cursor.get() || child.get() == MirrorCursor.get()) continue;
        world.Destroy(*child);
    }
}

// ---------------------------------------------------------------- brush

void TexturePainter::SetBrushSize(float newBrushSize) {
    brushSize = newBrushSize;
    if (Transform* c = CursorTransform()) c->SetLocalScale(Vec3(flippedX * XBrushSize, flippedY * YBrushSize, 1) * brushSize);
    if (Mirroring()) UpdateMirror();
}

void TexturePainter::SetBrushSizeX(float newBrushSize) {
    XBrushSize = newBrushSize;
    // Goes through SetBrushSize so that the cursor and the mirror are rescaled in one place.
    SetBrushSize(brushSize);
}

void TexturePainter::SetBrushSizeY(float newBrushSize) {
    YBrushSize = newBrushSize;
    SetBrushSize(brushSize);
}

void TexturePainter::SetBrushRotation(float angle) {
    float result = angle;
    // Angles less than 5 degrees from 90, 180 or 270 snap to them: 87 becomes 90, while exactly 85
    // stays 85. Nothing snaps near 0 or 360.
    if (angle > 85 && angle < 95) result = 90;
    else if (angle > 175 && angle < 185) result = 180;
    else if (angle > 265 && angle < 275) result = 270;
    rotation = result;
    if (Transform* c = CursorTransform()) c->SetLocalEulerAngles(Vec3(0, 0, result));
    if (rotationText) rotationText->text = FormatGeneral(result, NumberCulture::Device()) + "\u00B0";
    if (Mirroring()) UpdateMirror();
}

// The stored sign and the cursor's live scale must change together. SetBrushSize rebuilds the
// scale from the sign, so a flip outlasts later size changes.
void TexturePainter::FlipX() {
    flippedX = -flippedX;
    if (Transform* c = CursorTransform()) {
        Vec3 s = c->localScale();
        c->SetLocalScale(Vec3(-s.x, s.y, s.z));
    }
    if (Mirroring()) UpdateMirror();
}

void TexturePainter::FlipY() {
    flippedY = -flippedY;
    if (Transform* c = CursorTransform()) {
        Vec3 s = c->localScale();
        c->SetLocalScale(Vec3(s.x, -s.y, s.z));
    }
    if (Mirroring()) UpdateMirror();
}

void TexturePainter::SetBrushDecal(int dec) {
    decalsIndex = dec;
    if (auto* s = SpriteOf(brushCursor)) s->sprite = CurrentSprite();
    // Picking a picture also leaves text mode, just as SetTextFont leaves picture mode.
    SetDecalType(true);
    if (Mirroring()) UpdateMirror();
}

void TexturePainter::SetTextFont(int f) {
    fontIndex = f;
    if (auto* t = TextOf(TextCursor))
        if (f >= 0 && f < static_cast<int>(fonts.size())) t->font = fonts[static_cast<size_t>(f)];
    SetDecalType(false);
    if (Mirroring()) UpdateMirror();
}

void TexturePainter::SetTextString(const std::string& s) {
    DecalText = s;
    if (auto* t = TextOf(TextCursor)) t->text = s;
}

// True selects pictures and false selects text; each mode shows its own cursor object and hides
// the other's.
void TexturePainter::SetDecalType(bool b) {
    _DecalType = b ? DecalType::Decal : DecalType::Text;
    SetActive(brushCursor, b);
    SetActive(MirrorBrushCursor, b);
    SetActive(TextCursor, !b);
    SetActive(MirrorTextCursor, !b);
}

// Rebuilds the whole colour from the three stored channels with alpha 1. The green and blue
// setters store their channel and then call this with the current red, so the cursors are
// refreshed here for all three.
void TexturePainter::RedDecalMaterial(float red) {
    redDecalColor = red;
    DecalColor = Color{redDecalColor, greenDecalColor, blueDecalColor, 1};
    if (auto* s = SpriteOf(brushCursor)) s->color = DecalColor;
    if (auto* t = TextOf(TextCursor)) t->color = DecalColor;
    if (Mirroring()) UpdateMirror();
}

void TexturePainter::GreenDecalMaterial(float green) {
    greenDecalColor = green;
    RedDecalMaterial(redDecalColor);
}

void TexturePainter::BlueDecalMaterial(float blue) {
    blueDecalColor = blue;
    RedDecalMaterial(redDecalColor);
}

void TexturePainter::SetColor(int i) {
    if (!carColorManager || i < 0 || i >= static_cast<int>(carColorManager->BodyCol.size())) return;
    DecalColor = carColorManager->BodyCol[static_cast<size_t>(i)];
    // The channels are copied back so that a later change of one slider starts from this palette
    // colour and does not mix in the previous green and blue.
    redDecalColor = DecalColor.r;
    greenDecalColor = DecalColor.g;
    blueDecalColor = DecalColor.b;
    if (auto* s = SpriteOf(brushCursor)) s->color = DecalColor;
    if (auto* t = TextOf(TextCursor)) t->color = DecalColor;
    if (Mirroring()) UpdateMirror();
}

void TexturePainter::SetMirrorType(int i) {
    // The range is checked before the cast, so a value outside the three mirror types leaves the
    // current type in force.
    if (i < 0 || i > 2) return;
    _mirrorType = static_cast<MirrorType>(i);
    if (_mirrorType == MirrorType::off) {
        SetActive(MirrorCursor, false);
        return;
    }
    SetActive(MirrorCursor, true);
    UpdateMirror();
}

// Brings the mirror cursor's look and then its placement in line with the main cursor. The look is
// refreshed even while mirroring is off; showing and placing it need mirroring on. Code that
// changes the cursor calls this last, since the values are read back from its transform.
void TexturePainter::UpdateMirror() {
    if (auto* s = SpriteOf(MirrorBrushCursor)) {
        s->sprite = CurrentSprite();
        s->color = DecalColor;
    }
    if (auto* t = TextOf(MirrorTextCursor)) {
        if (fontIndex >= 0 && fontIndex < static_cast<int>(fonts.size())) t->font = fonts[static_cast<size_t>(fontIndex)];
        t->text = DecalText;
        t->color = DecalColor;
    }
    if (!Mirroring()) return;
    if (_DecalType == DecalType::Text) SetActive(MirrorTextCursor, true);
    else SetActive(MirrorBrushCursor, true);
    Transform* c = CursorTransform();
    if (!c || !MirrorCursor) return;
    const Vec3 p = c->localPosition(), s = c->localScale(), a = c->localEulerAngles();
    Transform& m = MirrorCursor->transform();
    // Reflects across the container's local x axis: a cursor at (0.3, 0.2) turned by 30 degrees
    // gives a mirror at (0.3, -0.2) turned by 330.
    m.SetLocalPosition(Vec3(p.x, -p.y, p.z));
    // Type `on` negates y alone, which gives a true mirror image. The other type negates both
    // axes, which equals a half turn, so the copy is upside down but text is not reversed.
    m.SetLocalScale(_mirrorType == MirrorType::on ? Vec3(s.x, -s.y, s.z) : Vec3(-s.x, -s.y, s.z));
    m.SetLocalEulerAngles(Vec3(a.x, a.y, 360 - a.z));
}

// ---------------------------------------------------------------- zones and arrows

void TexturePainter::BrushZone(const std::string& zone) {
    // The table holds member pointers and not positions, because it is static and shared while the
    // zone positions are fields of each painter. A name that is not in the table changes nothing.
    struct Entry {
        const char* name;
        Vec3 TexturePainter::*vector;
        ActualZone zone;
        float rotation;
    };
    static const Entry kZones[] = {
        {"Right", &TexturePainter::RightZone, ActualZone::right, 180}, {"Left", &TexturePainter::LeftZone, ActualZone::left, 0},
        {"Hood", &TexturePainter::HoodZone, ActualZone::top, 270},     {"Front", &TexturePainter::FrontZone, ActualZone::front, 270},
        {"Back", &TexturePainter::BackZone, ActualZone::back, 90},
    };
    for (const Entry& e : kZones) {
        if (zone != e.name) continue;
        if (Transform* c = CursorTransform()) c->SetLocalPosition(this->*e.vector);
        _zone = e.zone;
        if (AutoRotateDecalInZone) {
            SetBrushRotation(e.rotation);
            // The rotation has just been applied, so the slider is moved without calling its
            // listeners.
            if (rotationSlider) rotationSlider->SetValueWithoutNotify(e.rotation);
        }
        if (Mirroring()) UpdateMirror();
        return;
    }
}

namespace {
// How an arrow moves the cursor on each zone: the axis (0 x, 1 y) and the sign, for right, left, up, down.
struct Step {
    int axis;
    float sign;
};
// The arrow must be 0 to 3 (right, left, up, down), as it indexes the tables unchecked. Zones lie
// turned on the canvas, so one arrow can mean different axes; left and top share the default
// table.
Step ArrowStep(TexturePainter::ActualZone zone, int arrow) {
    using Z = TexturePainter::ActualZone;
    static const Step kRight[4] = {{0, -1}, {0, 1}, {1, -1}, {1, 1}};
    static const Step kLeftTop[4] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}};
    static const Step kBack[4] = {{1, 1}, {1, -1}, {0, -1}, {0, 1}};
    static const Step kFront[4] = {{1, -1}, {1, 1}, {0, 1}, {0, -1}};
    switch (zone) {
        case Z::right: return kRight[arrow];
        case Z::back: return kBack[arrow];
        case Z::front: return kFront[arrow];
        default: return kLeftTop[arrow];
    }
}
}  // namespace

// One arrow step of the cursor along the zone's axis for that arrow; tap stamping waits 2 s.
void TexturePainter::MoveBrush(int arrow, float speed) {
    moving = true;
    SetActive(Cursor, true);
    if (Transform* c = CursorTransform()) {
        const Step s = ArrowStep(_zone, arrow);
        Vec3 p = c->localPosition();
        // On the back zone the right arrow with speed 0.01 adds 0.01 to y; on the right zone the
        // same arrow takes 0.01 from x.
        p[s.axis] += s.sign * speed;
        c->SetLocalPosition(p);
    }
    StartCoroutine(MovingBool());
    if (Mirroring()) UpdateMirror();
}

void TexturePainter::MoveBrushRight(float speed) { MoveBrush(0, speed); }
void TexturePainter::MoveBrushLeft(float speed) { MoveBrush(1, speed); }
void TexturePainter::MoveBrushUp(float speed) { MoveBrush(2, speed); }
void TexturePainter::MoveBrushDown(float speed) { MoveBrush(3, speed); }

// While `moving` is set, Update ignores classic taps, so a finger on an arrow does not also stamp.
Routine TexturePainter::MovingBool() {
    co_await Wait(2.0f);
    moving = false;
}

// This gates Update alone: with it off, touches neither move the cursor nor stamp, while the
// arrows and ApplyDecals still work.
void TexturePainter::CanMoveVoid(bool bo) { CanMove = bo; }

// ---------------------------------------------------------------- baking and storage

std::optional<std::string> TexturePainter::LiveryFileName(int car, int slot) { return LiveryFile::FileName(car, slot); }

// A code that is not a painted livery has no slot; AutoBakeSlot then falls back to slot 0 and
// LoadLiveryAuto to the paint shop's display.
std::optional<int> TexturePainter::SlotOfCode(int code) {
    const Vrak::CarKeys::Livery livery = Vrak::CarKeys::ClassifyLivery(code);
    if (livery.kind != Vrak::CarKeys::LiveryKind::Painted) return std::nullopt;
    return livery.index;
}

std::shared_ptr<Texture2D> TexturePainter::ReadLiveryFile(const std::string& album, int car, int slot) {
    return LiveryFile::Read(car, slot, -1, album);
}

// A car without a stored code gets the garage default.
int TexturePainter::StoredLiveryCode() const {
    return Settings::GetInt(CarKeys::ForCar(CarIndex, CarKeys::kLivery.suffix), CarKeys::kLivery.garageDefault);
}

void TexturePainter::StoreLiveryCode(int code) {
    // One car index names the key, the file and the material.
    Settings::SetInt(CarKeys::ForCar(CarIndex, CarKeys::kLivery.suffix), code);
    if (carColorManager) carColorManager->SelectedLivery = code;
}

// Prefers the slot saved or loaded in this session, then the slot named by the car's stored code,
// then slot 0.
int TexturePainter::AutoBakeSlot() const {
    if (sessionSlot_ >= 0 && sessionSlot_ < kLiverySlots) return sessionSlot_;
    if (auto slot = SlotOfCode(StoredLiveryCode())) return *slot;
    return 0;
}

void TexturePainter::StartAutoBake() {
    SetActive(Cursor, false);
    SetActive(MirrorCursor, false);
    // Set before the routine starts, so no stamp can slip in during its first wait and be lost.
    // ShowCursor clears it again.
    saving = true;
    StartCoroutine(SaveTexture(AutoBakeSlot()));
}

void TexturePainter::ShowCursorObjects(bool shown) {
    SetActive(Cursor, shown);
    SetActive(MirrorCursor, shown && Mirroring());
}

void TexturePainter::SaveLivery(int slot) {
    if (!LiveryFile::FileName(CarIndex, slot)) {
        Log::Warningf("Livery painter: slot {} does not exist; nothing is stored", slot);
        return;
    }
    HasSaved = true;
    // The cursors are drawn on the canvas and must not be baked.
    SetActive(Cursor, false);
    SetActive(MirrorCursor, false);
    StartCoroutine(SaveTexture(slot));
}

Routine TexturePainter::SaveTexture(int slot) {
    // Gives the canvas camera time to draw a picture without the cursors that the caller has just
    // hidden.
    co_await Wait(0.2f);
    brushCounter = 0;
    // No wait may come between this and ReadPixels: once the canvas is drawn again, the stamps are
    // missing from it.
    DeleteAll();
    if (!canvasTexture) {
        Log::Warning("Livery painter: no canvas to store");
        // This path never reaches the delayed ShowCursor call, so the flag is cleared here;
        // otherwise the painter would stay locked.
        saving = false;
        co_return;
    }
    auto picture = std::make_shared<Texture2D>(canvasTexture->width(), canvasTexture->height(), TextureFormat::ARGB32, false);
    // The canvas's last drawing still shows the stamps just removed.
    const auto previous = RenderTexture::active;
    // ReadPixels reads from the active render target, so the canvas is made active for the read
    // and the former target is put back for other drawing.
    RenderTexture::active = canvasTexture;
    picture->ReadPixels(Rect{0, 0, static_cast<float>(canvasTexture->width()), static_cast<float>(canvasTexture->height())}, 0, 0);
    RenderTexture::active = previous;
    picture->Apply();
    // The stamps live on inside this background, which is why their objects can go and the count
    // can restart at zero while the player paints on.
    background_ = picture;
    if (baseMaterial) baseMaterial->SetMainTexture(picture);
    DeleteAll();
    StartCoroutine(SaveTextureToFile(picture, slot));
    // The method is found by its name, so renaming ShowCursor means changing this string too. It
    // lifts the stamp lock while the file routine is still in its waits.
    Invoke("ShowCursor", 0.1f);
}

void TexturePainter::ShowCursor() { saving = false; }

// The picture is taken by value so that the routine holds its own share of it across the waits.
Routine TexturePainter::SaveTextureToFile(std::shared_ptr<Texture2D> savedTexture, int _slot) {
    brushCounter = 0;
    (void)Gallery::CheckPermission();
    const auto written = LiveryFile::Write(CarIndex, _slot, *savedTexture, Album());
    if (IsAndroid) co_await Wait(2.0f);
    SetActive(Cursor, true);
    const bool text = _DecalType == DecalType::Text;
    SetActive(text ? TextCursor : brushCursor, true);
    // The mirror cursor is shown again only if mirroring is on and the object for the current mode
    // exists.
    if (Mirroring() && (text ? MirrorTextCursor : MirrorBrushCursor)) {
        SetActive(MirrorCursor, true);
        SetActive(text ? MirrorTextCursor : MirrorBrushCursor, true);
    }
    co_await Wait(1.0f);
    if (written) {
        // The car points at the slot only once its picture is on disk.
        StoreLiveryCode(kFirstLiveryCode + _slot);
        sessionSlot_ = _slot;
        LoadLivery(_slot);
        // Started after LoadLivery, which writes its own message to the same label, so the saved
        // message replaces the loaded one.
        if (LocalizationManager) StartCoroutine(SavedTextAnimation(LocalizationManager->LocalizeString(119), 2.0f));
    } else {
        Log::Warningf("Livery painter: slot {} of car {} could not be stored; the car keeps its livery", _slot, CarIndex);
    }
    co_await NextFrame();
}

// Shows the slot's picture on the car at once and then restarts UpdateMaterials, which takes that
// picture as the background and links the canvas again.
void TexturePainter::LoadLivery(int slot) {
    if (!LiveryFile::FileName(CarIndex, slot)) {
        Log::Warningf("Livery painter: slot {} does not exist; nothing is loaded", slot);
        return;
    }
    HasSaved = true;
    if (auto picture = LiveryFile::Read(CarIndex, slot, -1, Album())) {
        if (Material* body = BodyMaterial()) body->SetTexture("_DecalLayer", picture);
        background_ = picture;
        // From here on an automatic bake goes to the slot that was loaded.
        sessionSlot_ = slot;
        // The code is also kept under a key made from the vehicle's name, beside the key by car
        // index that StoreLiveryCode writes.
        if (carManager) {
            const auto& cars = carManager->menuVehicles;
            if (CarIndex >= 0 && CarIndex < static_cast<int>(cars.size()))
                Settings::SetInt("CurrentBodyColor" + cars[static_cast<size_t>(CarIndex)].name, kFirstLiveryCode + slot);
        }
        StoreLiveryCode(kFirstLiveryCode + slot);
        if (gameObject().activeInHierarchy()) StartUpdateMaterials();
        if (LocalizationManager) StartCoroutine(SavedTextAnimation(LocalizationManager->LocalizeString(120), 1.5f));
    }
    // A slot without a picture changes neither the car nor its stored code.
    DeleteAll();
}

// Reads the given car's own code, not that of CarIndex, so it also serves a car that has just been
// left.
void TexturePainter::RestoreStoredLivery(int car) {
    if (carColorManager) carColorManager->ShowLivery(car, Settings::GetInt(CarKeys::ForCar(car, CarKeys::kLivery.suffix),
                                                                          CarKeys::kLivery.garageDefault));
}

// A pending UpdateMaterials is stopped before anything else, since it could still put the canvas
// on the car after the livery is restored.
void TexturePainter::LoadLiveryAuto() {
    // Leaving: the car shows its stored livery (a painted slot from its file, any other code
    // as the paint shop shows it), the canvas camera stops and nothing is stored.
    if (updateMaterials_) StopCoroutine(updateMaterials_);
    updateMaterials_ = {};
    DeleteAll();
    HasSaved = true;
    const int code = StoredLiveryCode();
    if (Material* body = BodyMaterial()) {
        if (auto slot = SlotOfCode(code)) {
            // If the slot's file cannot be read, the colour manager is asked to show the stored
            // code instead.
            if (auto picture = LiveryFile::Read(CarIndex, *slot, -1, Album())) {
                body->SetTexture("_DecalLayer", picture);
                background_ = picture;
                if (carColorManager) carColorManager->SelectedLivery = code;
            } else {
                RestoreStoredLivery(CarIndex);
            }
        } else {
            RestoreStoredLivery(CarIndex);
            // Never leave the car showing the canvas, whatever the stored code says.
            if (body->GetTexture("_DecalLayer") == std::static_pointer_cast<Texture>(canvasTexture))
                body->SetTexture("_DecalLayer", background_);
        }
    }
    // With no car linked, the next SetCarSelected has nothing to restore, and a later session
    // chooses its slot from the stored code again.
    linkedCar_ = -1;
    sessionSlot_ = -1;
    InitializeClose(false);
}

Routine TexturePainter::SavedTextAnimation(std::string text, float time) {
    if (!SavedText) co_return;
    SavedText->text = text;
    SavedText->gameObject().SetActive(true);
    co_await Wait(time);
    // The label is tested again because it may have been destroyed during the wait.
    if (SavedText) SavedText->gameObject().SetActive(false);
}

void TexturePainter::ExitFromDecal() {
    auto leave = [this] {
        // A handler set here takes over the whole exit: the prompt is not closed and
        // LoadLiveryAuto is not called on this path, so both are left to the handler.
        if (ExitUpdateUI) {
            ExitUpdateUI();
            return;
        }
        if (carManager) carManager->ClosePromptPanel();
        LoadLiveryAuto();
    };
    // Nothing unsaved means no question. Otherwise the same `leave` step runs when the player
    // accepts the prompt, or at once if there is no menu to ask with.
    if (HasSaved) {
        leave();
        return;
    }
    Vrak::MenuManager* menu = carManager.get();
    if (!menu) {
        leave();
        return;
    }
    if (menu->accept) {
        // The prompt's buttons are reused, so listeners from an earlier prompt are removed;
        // otherwise their actions would run as well.
        menu->accept->onClick.RemoveAllListeners();
        menu->accept->onClick.AddListener(leave);
    }
    if (menu->cancel) {
        menu->cancel->gameObject().SetActive(true);
        menu->cancel->onClick.RemoveAllListeners();
        menu->cancel->onClick.AddListener([menu] { menu->ClosePromptPanel(); });
    }
    // Without a localization manager the prompt still opens, with empty texts.
    const std::string title = LocalizationManager ? LocalizationManager->LocalizeString(124) : std::string();
    const std::string prompt = LocalizationManager ? LocalizationManager->LocalizeString(125) : std::string();
    menu->CreatePromptPanel(title, prompt);
}

#pragma once
// The livery painter of the menu: stickers and lines of text stamped on a flat canvas laid
// out like the car body's texture. The canvas camera draws the stamps into a render
// texture that is the body material's "_DecalLayer" while the painter is live, so every
// stamp shows on the car at once. Baking turns the canvas into a picture stored as one of
// five livery slots of the car ("Livery_<car><slot>.png" in the gallery album).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/CarKeys.h"
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Camera.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Gallery.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace tolvan {
class SceneObject;
}
namespace Vrak {
class MenuManager;
class Localization;
}  // namespace Vrak
class VrakPaintTuning;
class TexturePainterUI;
class BrowseFile;

class TexturePainter : public tolvan::Component {
public:
    enum class DecalType { Decal = 0, Text = 1 };
    enum class MirrorType { off = 0, on = 1, flipped = 2 };
    enum class InputMode { Classic = 0, Advanced = 1 };
    enum class ActualZone { right = 0, left = 1, top = 2, back = 3, front = 4 };

    static constexpr int kLiverySlots = Vrak::CarKeys::kPaintedSlots;  // slots 0..4
    // Slot s is stored as livery code 99 + s.
    static constexpr int kFirstLiveryCode = Vrak::CarKeys::kFirstPaintedLivery;
    static constexpr const char* kAlbumSuffix = "_Livery";
    // The resource templates copied for each stamp (see RegisterStampTemplates).
    static constexpr const char* kDecalTemplate = "DecalEntity";
    static constexpr const char* kTextTemplate = "TextEntity";

    tolvan::Ref<tolvan::SceneObject> Cursor;
    DecalType _DecalType = DecalType::Decal;
    tolvan::Ref<tolvan::SceneObject> brushCursor;     // carries a SpriteRenderer
    tolvan::Ref<tolvan::SceneObject> brushContainer;  // parent of every stamp; origin = canvas centre
    tolvan::Ref<tolvan::Camera> sceneCamera;
    tolvan::Ref<tolvan::Camera> canvasCam;            // orthographic, half-height 0.5, drawOnProcessor
    std::shared_ptr<tolvan::RenderTexture> canvasTexture;
    // The background quad's material; "_MainTex" = the livery under the stamps. The quad (a
    // SpriteRenderer with this material) sits beside the brush container, not under it:
    // DeleteAll removes the container's children but the cursors.
    std::shared_ptr<tolvan::Material> baseMaterial;
    bool HasSaved = true;
    MirrorType _mirrorType = MirrorType::off;
    tolvan::Ref<tolvan::SceneObject> MirrorCursor;
    tolvan::Ref<tolvan::SceneObject> MirrorBrushCursor;
    tolvan::Ref<tolvan::SceneObject> MirrorTextCursor;  // optional; carries a TextMesh
    tolvan::Ref<tolvan::SceneObject> TextCursor;        // optional; carries a TextMesh
    std::string DecalText;
    std::vector<std::string> fonts;  // font resource names (TrueType files), as TextMesh::font takes them
    int fontIndex = 0;
    InputMode _InputMode = InputMode::Advanced;
    tolvan::Ref<TexturePainterUI> UiManager;
    tolvan::Ref<BrowseFile> FileBrowserManager;
    float rotation = 0;
    std::vector<tolvan::Sprite> decals;
    int decalsIndex = 0;
    float flippedX = 1, flippedY = 1;
    tolvan::Color DecalColor = tolvan::Color::white();
    float redDecalColor = 1, greenDecalColor = 1, blueDecalColor = 1;
    std::vector<tolvan::Ref<tolvan::SceneObject>> DecalsList;
    bool mobile = false;
    bool moving = false;
    bool ISenabled = false;
    bool IsAndroid = false;
    int DecalResolution = 512;
    bool CanMove = false;
    tolvan::Ref<tolvan::Slider> sizeSlider, rotationSlider;
    tolvan::Ref<tolvan::Text> rotationText;
    tolvan::Ref<tolvan::Text> SavedText;
    tolvan::Ref<Vrak::MenuManager> carManager;
    tolvan::Ref<VrakPaintTuning> carColorManager;
    tolvan::Ref<Vrak::Localization> LocalizationManager;
    int CarIndex = 0;
    tolvan::Vec3 HoodZone{0, 0, 0}, LeftZone{0, 0, 0}, RightZone{0, 0, 0}, FrontZone{0, 0, 0}, BackZone{0, 0, 0};
    ActualZone _zone = ActualZone::left;
    bool AutoRotateDecalInZone = true;
    int brushCounter = 0;
    int MAX_BRUSH_COUNT = 1000;
    float brushSize = 1;
    float XBrushSize = 1, YBrushSize = 1;
    bool saving = false;

    // The imported sticker picture (BrowseFile's `_sprite`): BrowseFile sets it before it
    // calls SetBrushDecal(-1).
    tolvan::Sprite importedDecal;
    // What the painter asks of its windows (TexturePainterUI sets these when it starts);
    // unset, the painter goes on without them.
    std::function<void()> MovePointer;
    std::function<void(bool)> EnableDisablePointer;
    std::function<void()> ExitUpdateUI;
    // The product name that names the gallery album (album = productName + "_Livery"); the
    // paint shop and the car-side loader read the album of the game's own product name.
    std::string productName = std::string(tolvan::Gallery::kProductName);

    // ---- canvas and stamping
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void Setup();  // the set-up: on the first frame and each time the menu opens the painter
    void SetCarSelected(int car);
    void InitializeClose(bool active);
    void StartDecal();
    bool HitTestUVPosition(tolvan::Vec3& uvWorldPosition);
    void UpdateBrushCursor();
    void DoAction();
    void ApplyDecals();
    void SpawnMirroredDecal();
    void SpawnMirroredText();
    void SetBrushSize(float newBrushSize);
    void SetBrushSizeX(float newBrushSize);
    void SetBrushSizeY(float newBrushSize);
    void SetBrushRotation(float angle);
    void FlipX();
    void FlipY();
    void SetBrushDecal(int dec);
    void SetTextFont(int f);
    void SetTextString(const std::string& s);
    void SetDecalType(bool b);
    void RedDecalMaterial(float red);
    void GreenDecalMaterial(float green);
    void BlueDecalMaterial(float blue);
    void SetColor(int i);
    void SetMirrorType(int i);
    void UpdateMirror();
    void BrushZone(const std::string& zone);
    void MoveBrushRight(float speed);
    void MoveBrushLeft(float speed);
    void MoveBrushUp(float speed);
    void MoveBrushDown(float speed);
    void CanMoveVoid(bool bo);
    void Undo();
    void DeleteAll();
    tolvan::Routine UpdateMaterials();
    tolvan::Routine BlinkCursor();
    tolvan::Routine MovingBool();

    // ---- baking, storage and the livery file
    void SaveLivery(int slot);
    tolvan::Routine SaveTexture(int slot);
    void ShowCursor();
    tolvan::Routine SaveTextureToFile(std::shared_ptr<tolvan::Texture2D> savedTexture, int _slot);
    void LoadLivery(int slot);
    void LoadLiveryAuto();
    tolvan::Routine SavedTextAnimation(std::string text, float time);
    void ExitFromDecal();

    // "Livery_<car><slot>.png"; nothing for a slot outside 0..4 or a negative car.
    static std::optional<std::string> LiveryFileName(int car, int slot);
    // The slot of a stored livery code (99..103); nothing for any other code.
    static std::optional<int> SlotOfCode(int code);
    // The stored livery picture of a car's slot, read through the gallery; null when missing.
    static std::shared_ptr<tolvan::Texture2D> ReadLiveryFile(const std::string& album, int car, int slot);
    std::string Album() const { return productName + kAlbumSuffix; }
    // The slot the automatic bake at the stamp limit stores into: the slot saved or loaded
    // last in this painter session, else the car's stored painted slot, else 0.
    int AutoBakeSlot() const;
    // Registers the "DecalEntity" (a SpriteRenderer) and "TextEntity" (a TextMesh) templates
    // unless a scene registered its own.
    static void RegisterStampTemplates();

    static void BindMethods(tolvan::MethodTable<TexturePainter>& t) {
        t.Bind("SetCarSelected", &TexturePainter::SetCarSelected);
        t.Bind("InitializeClose", &TexturePainter::InitializeClose);
        t.Bind("StartDecal", &TexturePainter::StartDecal);
        t.Bind("ApplyDecals", &TexturePainter::ApplyDecals);
        t.Bind("SetBrushSize", &TexturePainter::SetBrushSize);
        t.Bind("SetBrushSizeX", &TexturePainter::SetBrushSizeX);
        t.Bind("SetBrushSizeY", &TexturePainter::SetBrushSizeY);
        t.Bind("SetBrushRotation", &TexturePainter::SetBrushRotation);
        t.Bind("FlipX", &TexturePainter::FlipX);
        t.Bind("FlipY", &TexturePainter::FlipY);
        t.Bind("SetBrushDecal", &TexturePainter::SetBrushDecal);
        t.Bind("SetTextFont", &TexturePainter::SetTextFont);
        t.Bind("SetTextString", &TexturePainter::SetTextString);
        t.Bind("SetDecalType", &TexturePainter::SetDecalType);
        t.Bind("RedDecalMaterial", &TexturePainter::RedDecalMaterial);
        t.Bind("GreenDecalMaterial", &TexturePainter::GreenDecalMaterial);
        t.Bind("BlueDecalMaterial", &TexturePainter::BlueDecalMaterial);
        t.Bind("SetColor", &TexturePainter::SetColor);
        t.Bind("SetMirrorType", &TexturePainter::SetMirrorType);
        t.Bind("BrushZone", &TexturePainter::BrushZone);
        t.Bind("MoveBrushRight", &TexturePainter::MoveBrushRight);
        t.Bind("MoveBrushLeft", &TexturePainter::MoveBrushLeft);
        t.Bind("MoveBrushUp", &TexturePainter::MoveBrushUp);
        t.Bind("MoveBrushDown", &TexturePainter::MoveBrushDown);
        t.Bind("CanMoveVoid", &TexturePainter::CanMoveVoid);
        t.Bind("Undo", &TexturePainter::Undo);
        t.Bind("DeleteAll", &TexturePainter::DeleteAll);
        t.Bind("SaveLivery", &TexturePainter::SaveLivery);
        t.Bind("ShowCursor", &TexturePainter::ShowCursor);
        t.Bind("LoadLivery", &TexturePainter::LoadLivery);
        t.Bind("LoadLiveryAuto", &TexturePainter::LoadLiveryAuto);
        t.Bind("ExitFromDecal", &TexturePainter::ExitFromDecal);
    }

private:
    void MoveBrush(int arrow, float speed);
    bool Mirroring() const { return _mirrorType != MirrorType::off; }
    bool IsOpen() const;  // the painter's object and its canvas camera are active
    const tolvan::Sprite& CurrentSprite() const;
    tolvan::Material* BodyMaterial() const;  // entry CarIndex of the paint shop's Mat
    int StoredLiveryCode() const;            // "<car>Livery", -2 when missing
    void StoreLiveryCode(int code);
    bool RoomFor(int entries);  // bakes first at the limit; false when the stamp must be refused
    void Record(tolvan::SceneObject& stamp);
    void StartAutoBake();
    void RestoreStoredLivery(int car);  // the car's layer back to what its stored code says
    void StartUpdateMaterials();
    void StartBlinkCursor();
    void ShowCursorObjects(bool shown);
    tolvan::Transform* CursorTransform() const;

    tolvan::RoutineHandle updateMaterials_, blinkCursor_;
    std::shared_ptr<tolvan::Texture> background_;  // last baked or loaded picture (never the canvas)
    int linkedCar_ = -1;                           // the car whose layer shows the live canvas
    int sessionSlot_ = -1;                          // slot saved or loaded last in this session
};

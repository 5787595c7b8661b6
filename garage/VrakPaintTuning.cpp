/*
 * Keeps the state of the paint shop in plain fields and turns them into colours and textures on
 * the materials of the car shown. A setter changes its field and calls UpdateValue, which paints
 * the materials; StorePurchase and StoreApply are the two places that write the fields to the
 * settings store. LoadColor goes the other way and refills the fields from the store, which is how
 * an unpaid preview is dropped on leaving, on a category change or on a refused purchase.
 * CarSelected and CategorySelected steer nearly everything, so they must be set before LoadColor
 * or UpdateBuyApply runs. Painted liveries arrive late through a routine, which a count per car
 * guards. A small second component sprays particles in a palette colour.
 */
#include "garage/VrakPaintTuning.h"

#include "common/CarKeys.h"
#include "common/OptionKeys.h"
#include "garage/LiveryFile.h"
#include "garage/PaintPalettes.h"
#include "garage/ShopPrompt.h"
#include "menus/MenuManager.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Format.h"
#include "race/Localization.h"
#include "race/PlayerData.h"

using namespace tolvan;
using Vrak::PlayerData;
namespace CarKeys = Vrak::CarKeys;
using Vrak::Palettes::Holds;

namespace {
// The second modulo brings negative values back into range: Wrap(-1, 9) is -1 % 9 = -1, plus 9 =
// 8. A count of zero gives 0, which is no valid index into an empty list.
int Wrap(int value, int count) { return count <= 0 ? 0 : ((value % count) + count) % count; }

// Null stands for an index the list does not hold. Callers then keep the old value or clear the
// texture, so each use decides what a missing entry means. The pointer lasts until the list is
// resized.
template <typename T>
const T* At(const std::vector<T>& list, int index) {
    return Holds(list.size(), index) ? &list[static_cast<size_t>(index)] : nullptr;
}

// The bought flag's text and the first stored key of each category.
struct CategoryKeys {
    // Joined with the car and the item index, this names the setting that marks one item as
    // bought.
    std::string_view flag;
    std::string_view first;
};
// Indexed by Category, so the rows must stay in the order of that enum. Body colour, neon and horn
// store further values, which StorePurchase writes in cases of their own.
constexpr CategoryKeys kKeys[VrakPaintTuning::kCategories] = {
    {CarKeys::kBodyColUnlocked, CarKeys::kBodyCol.suffix},     {CarKeys::kLiveryUnlocked, CarKeys::kLivery.suffix},
    {CarKeys::kGlassColUnlocked, CarKeys::kGlassCol.suffix},   {CarKeys::kGlassDecalUnlocked, CarKeys::kGlassDecal.suffix},
    {CarKeys::kNeonColUnlocked, CarKeys::kNeonCol.suffix},     {CarKeys::kN2oColUnlocked, CarKeys::kN2oCol.suffix},
    {CarKeys::kSmokeColUnlocked, CarKeys::kSmokeCol.suffix},   {CarKeys::kHupeUnlocked, CarKeys::kHupe.suffix},
    {CarKeys::kWheelColUnlocked, CarKeys::kWheelCol.suffix},
};
}  // namespace

// The body palette also serves the specular colour, the wheel colour and the spray, so a change to
// its order shifts the meaning of their stored indices too.
VrakPaintTuning::VrakPaintTuning()
    : BodyCol(Vrak::Palettes::Body()), glassCol(Vrak::Palettes::Glass()), neonCol(Vrak::Palettes::Neon()) {}

// Gives null both for a car index outside the list and for an empty slot, so callers need a single
// test.
std::shared_ptr<Material> VrakPaintTuning::Entry(const MaterialList& list) const {
    const auto* m = At(list, CarSelected);
    return m ? *m : nullptr;
}

// The car index is taken from the menu before LoadColor, because the stored values are read by
// car.
void VrakPaintTuning::Start() {
    if (!CarSelectorScript) CarSelectorScript = GetComponent<Vrak::MenuManager>();
    if (CarSelectorScript) CarSelected = CarSelectorScript->vehicleIndex;
    if (!AuSource) AuSource = GetComponent<AudioSource>();
    LoadColor();
    ShowCategoryImages();  // the arrows show their pictures before the first turn
    NextSection();
    ClearDamage();
}

// The material's colour is noted before LoadColor, whose UpdateValue may paint a stored colour
// over it. The reset comes first so that a car without a body material does not inherit the colour
// noted for the car before.
void VrakPaintTuning::SetCarSelected(int car) {
    CarSelected = car;
    shownPaint_.reset();
    shownPaintCar_ = car;
    if (auto m = Entry(Mat)) shownPaint_ = m->GetColor("_Color");
    LoadColor();
}

// Refills the fields of every category, not just the current one, so previews that were not stored
// are lost. The fields must be complete before UpdateValue and UpdateBuyApply read them.
void VrakPaintTuning::LoadColor() {
    const int car = CarSelected;
    BodyColIndex = CarKeys::Read(car, CarKeys::kBodyCol, true);
    SpecularColIndex = CarKeys::Read(car, CarKeys::kSpecCol, true);
    OpacityValue = CarKeys::Read(car, CarKeys::kOpacity, true);
    SelectedLivery = CarKeys::Read(car, CarKeys::kLivery, true);
    LoadLivery();
    glassColIndex = CarKeys::Read(car, CarKeys::kGlassCol, true);
    glassDecalsIndex = CarKeys::Read(car, CarKeys::kGlassDecal, true);
    WheelColIndex = CarKeys::Read(car, CarKeys::kWheelCol, true);
    neonColIndex = CarKeys::Read(car, CarKeys::kNeonCol, true);
    NeonPulseSpeed = CarKeys::Read(car, CarKeys::kPulseSpeed, true);
    neonShapeIndex = CarKeys::Read(car, CarKeys::kNeonShape, true);
    n2oColIndex = CarKeys::Read(car, CarKeys::kN2oCol, true);
    SmokeColIndex = CarKeys::Read(car, CarKeys::kSmokeCol, true);
    HupeIndex = CarKeys::Read(car, CarKeys::kHupe, true);
    HupePitch = CarKeys::Read(car, CarKeys::kHupePitch, true);
    // The preview sounds the car's own horn until another is chosen.
    if (HupeSource) {
        // A horn index without a clip leaves the clip the source already had.
        if (const auto* clip = At(HupeClips, HupeIndex)) HupeSource->clip = *clip;
        HupeSource->pitch = HupePitch;
    }
    UpdateValue();
    UpdateUIElements();
    UpdateBuyApply();
    ClearMemory();
}

// The pictures decide how far the arrows go. With more pictures than kCategories, CategorySelected
// can pass the last real category, which is why the code that indexes kKeys checks the range
// first.
int VrakPaintTuning::CategoryCount() const { return CategoryImage.empty() ? kCategories : static_cast<int>(CategoryImage.size()); }

// With the default prices a body colour costs 5000, a livery 10000 and a value of another category
// 1000.
int VrakPaintTuning::CategoryPrice() const {
    switch (CategorySelected) {
        case BodyColour: return PaintColorPrice;
        case LiveryCategory: return PaintDecalPrice;
        default: return PaintDetailsPrice;
    }
}

// Looks at one value per category. Specular colour, opacity, neon shape, pulse speed and horn
// pitch play no part, so changing them on an owned item costs nothing.
bool VrakPaintTuning::ShownIsOwned() const {
    int value = 0;
    bool free = false;
    switch (CategorySelected) {
        case BodyColour: value = BodyColIndex, free = value < 0; break;
        // Negative codes and the first painted slot are free; other codes need their bought flag.
        case LiveryCategory: value = SelectedLivery, free = value < 0 || value == CarKeys::kFirstPaintedLivery; break;
        case GlassColour: value = glassColIndex, free = value == 0; break;
        case GlassDecal: value = glassDecalsIndex, free = value == 0; break;
        case NeonCategory: value = neonColIndex, free = value == 0; break;
        case N2O: value = n2oColIndex, free = value == 0; break;
        case Smoke: value = SmokeColIndex, free = value == 0; break;
        case Horn: value = HupeIndex, free = value == 0; break;
        // The free wheel colour is index 2, the field's default, so index 0 has to be bought here,
        // unlike in the glass, neon, flame, smoke and horn categories.
        case WheelColour: value = WheelColIndex, free = value == 2; break;
        // Leaves before kKeys is indexed with a category it has no row for.
        default: return false;
    }
    const auto& keys = kKeys[CategorySelected];
    // Glass colour 3, for example, is not free, so the flag made from this car, the glass colour
    // text and 3 decides.
    return free || CarKeys::IsBought(CarKeys::ForCarItem(CarSelected, keys.flag, value));
}

// Shows either the apply or the buy button, and a price only with the latter. It has to run after
// a change of value, category or bought flag.
void VrakPaintTuning::UpdateBuyApply() {
    if (CategorySelected < 0 || CategorySelected >= kCategories) return;
    const bool owned = ShownIsOwned();
    if (ApplyButton) ApplyButton->SetActive(owned);
    if (BuyButton) BuyButton->SetActive(!owned);
    if (PaintPrice) PaintPrice->text = owned ? std::string() : FormatN0(CategoryPrice(), NumberCulture::Device()) + "$";
}

// Stores the shown values and sets the item's bought flag to 1. It checks neither the money nor
// the category range; BuyColor has done both before the call.
void VrakPaintTuning::StorePurchase() {
    const int car = CarSelected;
    auto setInt = [car](std::string_view suffix, int v) { Settings::SetInt(CarKeys::ForCar(car, suffix), v); };
    auto setFloat = [car](std::string_view suffix, float v) { Settings::SetFloat(CarKeys::ForCar(car, suffix), v); };
    auto flag = [car](std::string_view text, int item) { Settings::SetInt(CarKeys::ForCarItem(car, text, item), 1); };
    switch (CategorySelected) {
        case BodyColour:
            setInt(CarKeys::kBodyCol.suffix, BodyColIndex);
            flag(CarKeys::kBodyColUnlocked, BodyColIndex);
            setInt(CarKeys::kSpecCol.suffix, SpecularColIndex);
            setFloat(CarKeys::kOpacity.suffix, OpacityValue);
            // Entering the category reloaded this field, so it holds the stored livery, or the -1
            // SetBody chose for a car without a stored one. Storing it creates the livery key,
            // which the rust case of ShowLivery looks for.
            setInt(CarKeys::kLivery.suffix, SelectedLivery);
            break;
        case NeonCategory:
            setInt(CarKeys::kNeonCol.suffix, neonColIndex);
            flag(CarKeys::kNeonColUnlocked, neonColIndex);
            setFloat(CarKeys::kPulseSpeed.suffix, NeonPulseSpeed);
            setInt(CarKeys::kNeonShape.suffix, neonShapeIndex);
            break;
        case Horn:
            setInt(CarKeys::kHupe.suffix, HupeIndex);
            flag(CarKeys::kHupeUnlocked, HupeIndex);
            setFloat(CarKeys::kHupePitch.suffix, HupePitch);
            break;
        default: {
            // In the order of Category. The zeros at 0, 4 and 7 belong to body colour, neon and
            // horn, whose own cases above keep them from being read. Glass decal is 3 and so picks
            // glassDecalsIndex.
            const int values[] = {0, SelectedLivery, glassColIndex, glassDecalsIndex, 0, n2oColIndex, SmokeColIndex, 0, WheelColIndex};
            const int v = values[CategorySelected];
            setInt(kKeys[CategorySelected].first, v);
            flag(kKeys[CategorySelected].flag, v);
        }
    }
}

// Stores the shown values without setting a bought flag or taking money. UpdateBuyApply offers the
// apply button only for an owned value. An unknown category stores nothing.
void VrakPaintTuning::StoreApply() {
    const int car = CarSelected;
    auto setInt = [car](std::string_view suffix, int v) { Settings::SetInt(CarKeys::ForCar(car, suffix), v); };
    auto setFloat = [car](std::string_view suffix, float v) { Settings::SetFloat(CarKeys::ForCar(car, suffix), v); };
    switch (CategorySelected) {
        case BodyColour:
            setInt(CarKeys::kBodyCol.suffix, BodyColIndex);
            setInt(CarKeys::kSpecCol.suffix, SpecularColIndex);
            setFloat(CarKeys::kOpacity.suffix, OpacityValue);
            break;
        case NeonCategory:
            setInt(CarKeys::kNeonCol.suffix, neonColIndex);
            setFloat(CarKeys::kPulseSpeed.suffix, NeonPulseSpeed);
            setInt(CarKeys::kNeonShape.suffix, neonShapeIndex);
            break;
        case Horn:
            setInt(CarKeys::kHupe.suffix, HupeIndex);
            setFloat(CarKeys::kHupePitch.suffix, HupePitch);
            break;
        case LiveryCategory: setInt(CarKeys::kLivery.suffix, SelectedLivery); break;
        case GlassColour: setInt(CarKeys::kGlassCol.suffix, glassColIndex); break;
        case GlassDecal: setInt(CarKeys::kGlassDecal.suffix, glassDecalsIndex); break;
        case N2O: setInt(CarKeys::kN2oCol.suffix, n2oColIndex); break;
        case Smoke: setInt(CarKeys::kSmokeCol.suffix, SmokeColIndex); break;
        case WheelColour: setInt(CarKeys::kWheelCol.suffix, WheelColIndex); break;
        default: break;
    }
}

void VrakPaintTuning::BuyColor() {
    if (CategorySelected < 0 || CategorySelected >= kCategories) return;
    // A balance equal to the price is enough: 5000 buys a colour for 5000 and leaves 0.
    if (PlayerData::currency >= CategoryPrice()) {
        StorePurchase();
        if (CarStats) CarStats->SetActive(false);
        // The money goes before UpdateUImoney, so that the menu shows the new balance.
        // UpdateBuyApply follows the stored flag and so swaps the buy button for the apply button.
        RemovePlayerMoney();
        if (CarSelectorScript) CarSelectorScript->UpdateUImoney();
        UpdateBuyApply();
    } else {
        Vrak::ShowNotEnoughMoney(CarSelectorScript.get(), LocalizationManager.get(), Vrak::PromptClose::Redraw);
        // Takes the unpaid preview off the car by going back to the stored values.
        LoadColor();
        if (CarStats) CarStats->SetActive(false);
        UpdateBuyApply();
    }
    // Runs after a purchase and after a refusal alike; a missing setting counts as off.
    if (Settings::GetInt(Vrak::Keys::kVibration.name, 0) == 1) Handheld::Vibrate();
}

void VrakPaintTuning::FitColor() { StoreApply(); }

// Works the price out again from CategorySelected, so the category must not change between
// BuyColor's check and this call.
void VrakPaintTuning::RemovePlayerMoney() {
    PlayerData::currency -= CategoryPrice();
    PlayerData::SaveCurrency();
}

// For setters whose value can change ownership. The specular, opacity, pulse speed and pitch
// setters call UpdateValue alone, because ShownIsOwned does not read their values.
void VrakPaintTuning::Select() {
    UpdateValue();
    UpdateBuyApply();
}

void VrakPaintTuning::SetBody(int col) {
    BodyColIndex = col;
    // Without a stored livery the new paint is shown bare, so a texture on the layer, rust
    // included, goes. A stored livery stays on top of the new colour.
    if (!Settings::HasKey(CarKeys::ForCar(CarSelected, CarKeys::kLivery.suffix))) {
        if (auto m = Entry(Mat)) m->SetTexture("_DecalLayer", nullptr);
        SelectedLivery = -1;
    }
    Select();
}
void VrakPaintTuning::SetSpecular(int col) {
    SpecularColIndex = col;
    UpdateValue();
}
void VrakPaintTuning::SetOpacity(float metall) {
    OpacityValue = metall;
    UpdateValue();
}
void VrakPaintTuning::SetLivery(int liv) {
    SelectedLivery = liv;
    Select();
}
void VrakPaintTuning::RemoveLivery() {
    // The -1 is a preview until FitColor stores it. Negative codes count as owned, so taking a
    // stored livery off costs nothing.
    if (Settings::HasKey(CarKeys::ForCar(CarSelected, CarKeys::kLivery.suffix))) SelectedLivery = -1;
    Select();
}
void VrakPaintTuning::SetGlass(int col) {
    glassColIndex = col;
    Select();
}
void VrakPaintTuning::SetGlassDecals(int dec) {
    glassDecalsIndex = dec;
    Select();
}
void VrakPaintTuning::SetNeon(int col) {
    neonColIndex = col;
    Select();
}
void VrakPaintTuning::SetNeonShape(int sha) {
    neonShapeIndex = sha;
    Select();
}
void VrakPaintTuning::SetNeonPulseSpeed(float pul) {
    NeonPulseSpeed = pul;
    UpdateValue();
}
void VrakPaintTuning::SetN2O(int col) {
    n2oColIndex = col;
    Select();
}
void VrakPaintTuning::SetSmoke(int col) {
    SmokeColIndex = col;
    Select();
}
void VrakPaintTuning::SetHupe(int col) {
    HupeIndex = col;
    // The clip is set before Play, so the horn just chosen is the one heard.
    Select();
    if (HupeSource) {
        if (const auto* clip = At(HupeClips, col)) HupeSource->clip = *clip;
        HupeSource->Play();
    }
}
void VrakPaintTuning::SetHupePitch(float pit) {
    HupePitch = pit;
    UpdateValue();
    // UpdateValue does not touch the horn, so the source gets its pitch here.
    if (HupeSource) HupeSource->pitch = pit;
}
void VrakPaintTuning::SetWheel(int col) {
    WheelColIndex = col;
    Select();
}

// With nine pictures and category 0, the previous arrow shows picture 8 and the next arrow picture
// 1.
void VrakPaintTuning::ShowCategoryImages() {
    const int n = static_cast<int>(CategoryImage.size());
    if (n == 0) return;
    if (CategoryImageUI) CategoryImageUI->sprite = CategoryImage[static_cast<size_t>(Wrap(CategorySelected, n))];
    if (NextCategoryImageUI) NextCategoryImageUI->sprite = CategoryImage[static_cast<size_t>(Wrap(CategorySelected + 1, n))];
    if (PreviuosCategoryImageUI)
        PreviuosCategoryImageUI->sprite = CategoryImage[static_cast<size_t>(Wrap(CategorySelected - 1, n))];
}

void VrakPaintTuning::NextTuningCategory() {
    if (AuSource && ButtonSound) AuSource->PlayOneShot(ButtonSound);
    // The step comes first, because NextSection opens the panel of the new category and LoadColor
    // sets the buttons for it. From 8 of 9 the step leads to 0.
    CategorySelected = Wrap(CategorySelected + 1, CategoryCount());
    ShowCategoryImages();
    NextSection();
    Select();
}

void VrakPaintTuning::PreviousTuningCategory() {
    if (AuSource && ButtonSound) AuSource->PlayOneShot(ButtonSound);
    CategorySelected = Wrap(CategorySelected - 1, CategoryCount());
    ShowCategoryImages();
    NextSection();
    Select();
}

// Closing the open panels first leaves one open at the most; a category without a panel shows
// none. LoadColor then drops what was previewed in the category just left.
void VrakPaintTuning::NextSection() {
    for (auto& p : Panels)
        if (p && p->activeSelf()) p->SetActive(false);
    if (const auto* p = At(Panels, CategorySelected); p && *p) (*p)->SetActive(true);
    LoadColor();
    if (CarSelectorScript) CarSelectorScript->RevertCustomizationChanges();
}

// The same for the panels inside the body section; an index outside the list just closes them.
void VrakPaintTuning::SetBodyPanels(int i) {
    for (auto& p : BodyPanels)
        if (p && p->activeSelf()) p->SetActive(false);
    if (const auto* p = At(BodyPanels, i); p && *p) (*p)->SetActive(true);
}

// Brings back the stats that PaintStart and BuyColor hid, and drops choices that were not stored.
void VrakPaintTuning::Back() {
    if (CarStats) CarStats->SetActive(true);
    LoadColor();
}

// Turns indices into colours and puts them on the shown car's materials. An index outside its
// palette keeps the colour looked up last. It runs on every slider step, so repeating it must do
// no harm; IsPulseAnimation, for one, prevents a second pulse routine.
void VrakPaintTuning::UpdateValue() {
    // A negative body colour (none chosen) leaves the material's colour alone, so one car's
    // colour never reaches another car's material.
    const bool bodyColour = BodyColIndex >= 0 && At(BodyCol, BodyColIndex);
    if (bodyColour) Paint = *At(BodyCol, BodyColIndex);
    if (const auto* c = At(BodyCol, SpecularColIndex)) SpecularColor = *c;
    if (const auto* c = At(glassCol, glassColIndex)) Glass = *c;
    if (const auto* c = At(neonCol, neonColIndex)) neon = *c;
    if (const auto* c = At(BodyCol, WheelColIndex)) WheelColor = *c;
    if (const auto* c = At(n2oCol, n2oColIndex)) n2o = *c;
    if (auto m = Entry(Mat)) {
        if (bodyColour) m->SetColor("_Color", Paint);
        // No colour stored: a refused preview goes back to the colour the car came with.
        else if (shownPaint_ && shownPaintCar_ == CarSelected) m->SetColor("_Color", *shownPaint_);
        m->SetColor("_SpecColor", SpecularColor);
        m->SetFloat("_Blur", OpacityValue);
    }
    // This shows the livery anew on each call. While a slider moves on a car with a painted
    // livery, every step supersedes the load before it, and the picture comes 0.3 seconds after
    // the last step.
    LoadLivery();
    if (auto m = Entry(GMat)) {
        Color tint = Glass;
        tint.a = m->GetColor("_Color").a;  // the tint keeps the glass's own see-through
        m->SetColor("_Color", tint);
        // An index without a texture clears the layer, and the neon shape below is treated the
        // same way. An unknown preset livery, by contrast, leaves its layer alone.
        const auto* decal = At(GlassDecals, glassDecalsIndex);
        m->SetTexture("_DecalLayer", decal ? *decal : nullptr);
    }
    if (auto m = Entry(Nmat)) {
        m->SetColor("_Color", neon);
        const auto* shape = At(Shapes, neonShapeIndex);
        m->SetTexture("_ShadowTex", shape ? *shape : nullptr);
    }
    if (auto m = Entry(WheelMats)) m->SetColor("_Color", WheelColor);
    // Set on each call, not just when the pulse starts, because a running routine is not started
    // again for a new colour or speed.
    pulse.color = neon;
    pulse.speed = NeonPulseSpeed;
    // Going from 0 to 0.5 starts the routine, from 0.5 to 0.8 changes the speed alone, and back to
    // 0 stops it. The routine asks for the material through a Ref and gets null once the shop is
    // gone.
    if (NeonPulseSpeed > 0) {
        if (!IsPulseAnimation) {
            IsPulseAnimation = true;
            // The material of the car shown at each step: a car change moves the pulse with it.
            pulseRoutine_ = StartCoroutine(
                Vrak::NeonPulse(gameObject().world(), [shop = Ref<VrakPaintTuning>(*this)] { return shop ? shop->Entry(shop->Nmat) : nullptr; },
                                pulse, true));
        }
    } else {
        // Replaces whatever intensity a pulse stopped half-way had reached.
        pulse.intensity = 1;
        if (IsPulseAnimation) {
            StopCoroutine(pulseRoutine_);
            IsPulseAnimation = false;
        }
    }
}

void VrakPaintTuning::LoadLivery() { ShowLivery(CarSelected, SelectedLivery); }

void VrakPaintTuning::ShowLivery(int car, int code) {
    if (car < 0 || car >= static_cast<int>(Mat.size())) return;
    const auto& m = Mat[static_cast<size_t>(car)];
    if (!m) return;
    // Grows to the size of Mat and never shrinks; new cars start at 0.
    if (liveryShown_.size() < Mat.size()) liveryShown_.resize(Mat.size(), 0);
    // Counted before the kind is known, so a preset or a removal also supersedes a painted picture
    // still waiting. If a painted slot makes the count 1 and the livery is removed, the count is 2
    // and the waiting load, which noted 1, gives up.
    ++liveryShown_[static_cast<size_t>(car)];
    const CarKeys::Livery livery = CarKeys::ClassifyLivery(code);
    switch (livery.kind) {
        case CarKeys::LiveryKind::None: m->SetTexture("_DecalLayer", nullptr); break;
        case CarKeys::LiveryKind::Rust: {
            // A car with a stored body colour and no stored livery has been painted over, so its
            // rust stays off. The rust texture is picked by car, not by livery code.
            const bool painted = Settings::HasKey(CarKeys::ForCar(car, CarKeys::kBodyCol.suffix)) &&
                                 !Settings::HasKey(CarKeys::ForCar(car, CarKeys::kLivery.suffix));
            const auto* rust = At(RustyTextures, car);
            m->SetTexture("_DecalLayer", painted || !rust ? nullptr : *rust);
            break;
        }
        case CarKeys::LiveryKind::Preset:
            // An empty place in the list does count as held, and then clears the layer.
            if (const auto* t = At(_Liverys, livery.index)) m->SetTexture("_DecalLayer", *t);
            else Log::Warningf("Paint shop: livery {} is not among its {}; the layer is left as it is", code, _Liverys.size());
            break;
        case CarKeys::LiveryKind::Painted:
            // A hidden shop runs no routine: its car takes the picture at once.
            if (gameObject().activeInHierarchy()) StartCoroutine(LoadCustomDecal(car, livery.index));
            else m->SetTexture("_DecalLayer", LiveryFile::Read(car, livery.index));
            break;
        default: break;  // codes above the painted slots leave the layer
    }
}

Routine VrakPaintTuning::LoadCustomDecal(int car, int slot) {
    // ShowLivery sizes the counts before it starts this routine, so the check stops calls from
    // elsewhere with a car that has no count.
    if (car < 0 || car >= static_cast<int>(liveryShown_.size())) co_return;
    const unsigned shown = liveryShown_[static_cast<size_t>(car)];
    co_await Wait(kCustomDecalWait);
    // Mat is checked again because it may have changed during the wait. The counts need no second
    // check, as they only grow. The material is looked up after the wait for the same reason.
    if (liveryShown_[static_cast<size_t>(car)] != shown || car >= static_cast<int>(Mat.size())) co_return;
    const auto& m = Mat[static_cast<size_t>(car)];
    // The livery painter's picture of that slot; a slot with no picture shows no livery.
    if (m) m->SetTexture("_DecalLayer", LiveryFile::Read(car, slot));
}

// Sets the sliders without their change callbacks, so that loading a car does not come back in
// through the setters.
void VrakPaintTuning::UpdateUIElements() {
    if (NeonPulseSlider) NeonPulseSlider->SetValueWithoutNotify(NeonPulseSpeed);
    if (HupePitchSlider) HupePitchSlider->SetValueWithoutNotify(HupePitch);
}

void VrakPaintTuning::ClearDamage() {
    World& world = gameObject().world();
    if (world.timeScale() != 1) world.SetTimeScale(1);
    // Goes through the body and glass materials of every car, not just the shown one.
    for (const MaterialList* list : {&Mat, &GMat})
        for (auto& m : *list)
            if (m && m->GetTexture("_DamageTex")) m->SetTexture("_DamageTex", nullptr);
}

// Called last in LoadColor, once the materials have taken their new textures and the replaced ones
// may be let go.
void VrakPaintTuning::ClearMemory() {
    Resources::UnloadUnusedAssets();
    Log::Info("MEMORY WAS CLEARED BY PAINT");
}

void VrakPaintTuning::PaintStart() {
    // Finds the source itself, so the sound does not depend on Start having run.
    if (!AuSource) AuSource = GetComponent<AudioSource>();
    if (AuSource && SprayLoadSound) AuSource->PlayOneShot(SprayLoadSound);
    if (CarStats) CarStats->SetActive(false);
}

void VrakPaintTuning::PlayHupeSound() {
    if (HupeSource) HupeSource->Play();
}

void VrakPaintTuning::PlayFitSound() {
    if (!AuSource || FitSounds.empty()) return;
    // The result is used as an index, so Range must leave out its upper end: three sounds give 0,
    // 1 or 2.
    const int k = gameObject().world().random().Range(0, static_cast<int>(FitSounds.size()));
    if (FitSounds[static_cast<size_t>(k)]) AuSource->PlayOneShot(FitSounds[static_cast<size_t>(k)]);
}

void VrakPaintTuning::PlayDecalSound() {
    if (AuSource && DecalSound) AuSource->PlayOneShot(DecalSound);
}

void Spray::Start() {
    if (!source) source = GetComponent<AudioSource>();
    // The highest quality level doubles the spray.
    if (system && QualitySettings::GetQualityLevel() >= 2) {
        system->emissionRate *= 2;
        // The limit rises with the rate; otherwise the extra particles could run into the old
        // limit. Both are multiplied in place, so running this twice would give four times the
        // spray.
        system->maxParticles *= 2;
    }
}

// The colour is set before Play so that the new particles carry it. Without a shop the spray keeps
// its own colour, and without a particle system the sound still plays.
void Spray::SprayAction(int i) {
    if (system) {
        if (paintTuning) {
            if (const auto* c = At(paintTuning->BodyCol, i)) system->startColor = *c;
            else Log::Warningf("Spray: colour {} is not in the body palette; the spray keeps its colour", i);
        }
        system->Play();
    }
    if (source) {
        source->clip = clip;
        source->Play();
    }
}

/*
 * Turns menu button presses into part previews, purchases and fittings for the selected car. Eight
 * selected indices hold the preview: Load fills them from the settings store, StepPart moves one
 * of them, and ShowParts applies them to the showroom model by switching objects on and off.
 * UpdateAllValues then offers the price with Buy, the Fit button, or neither. A preview lasts
 * until the next Load, which a category step, Back or a car change triggers, so only an index
 * written by SelectTuningPart survives.
 */
#include "garage/VrakBodyTuning.h"

#include "garage/ShopPrompt.h"
#include "menus/MenuCamera.h"
#include "menus/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Format.h"
#include "race/Localization.h"
#include "race/PlayerData.h"

using namespace tolvan;
using Vrak::CarKeys::BodyPart;
using Vrak::PlayerData;

namespace {
constexpr int kCategories = Vrak::CarKeys::kBodyPartCount;

// Brings an index into 0..count-1 from either side. The added count is needed because % keeps the
// sign of a negative left operand: Wrap(-1, 8) goes from -1 to 7. A count of zero or less yields
// 0, which avoids a division by zero for an empty list.
int Wrap(int value, int count) { return count <= 0 ? 0 : ((value % count) + count) % count; }

const VrakBodyTuning::PartList& ListOf(const VrakBodyTuning::TuningCars& r, BodyPart part) {
    switch (part) {
        case BodyPart::FrontBumper: return r.FrontBumpers;
        case BodyPart::RearBumper: return r.RearBumpers;
        case BodyPart::SideSkirt: return r.SideSkirts;
        case BodyPart::Hood: return r.Hoods;
        case BodyPart::Roof: return r.Roofs;
        case BodyPart::Spoiler: return r.spoilers;
        case BodyPart::Wheels: return r.WheelsFR;
        case BodyPart::Exhaust: break;
    }
    return r.Exhaust;
}
}  // namespace

// Null when the selected number has no entry in TuningCar, so callers test it before use. The
// pointer aims into the vector and must not be kept across a change of its size.
VrakBodyTuning::TuningCars* VrakBodyTuning::CurrentCar() {
    if (TuningCarSelected < 0 || TuningCarSelected >= static_cast<int>(TuningCar.size())) return nullptr;
    return &TuningCar[static_cast<size_t>(TuningCarSelected)];
}

int& VrakBodyTuning::Shown(BodyPart part) {
    switch (part) {
        case BodyPart::FrontBumper: return FrontBumperSelected;
        case BodyPart::RearBumper: return RearBumperSelected;
        case BodyPart::SideSkirt: return SideSkirtSelected;
        case BodyPart::Hood: return HoodSelected;
        case BodyPart::Roof: return RoofSelected;
        case BodyPart::Spoiler: return SpoilerSelected;
        case BodyPart::Wheels: return WheelSelected;
        case BodyPart::Exhaust: break;
    }
    return ExhaustSelected;
}

int VrakBodyTuning::Shown() const {
    if (CategorySelected < 0 || CategorySelected >= kCategories) return 0;
    return const_cast<VrakBodyTuning*>(this)->Shown(static_cast<BodyPart>(CategorySelected));
}

int VrakBodyTuning::PartCount() const {
    if (TuningCarSelected < 0 || TuningCarSelected >= static_cast<int>(TuningCar.size()) || CategorySelected < 0 ||
        CategorySelected >= kCategories)
        return 0;
    const TuningCars& r = TuningCar[static_cast<size_t>(TuningCarSelected)];
    if (static_cast<BodyPart>(CategorySelected) == BodyPart::Wheels) {
        // One index serves all four corners: only a set every corner holds can be shown.
        size_t n = r.WheelsFR.size();
        // A corner without parts is left out instead of bringing the count to 0: with 5, 4, 0 and
        // 5 parts the result is 4.
        for (const PartList* corner : {&r.WheelsRR, &r.WheelsFL, &r.WheelsRL})
            if (!corner->empty()) n = std::min(n, corner->size());
        return static_cast<int>(n);
    }
    return static_cast<int>(ListOf(r, static_cast<BodyPart>(CategorySelected)).size());
}

// Stock, k = 0, is free even when no car is selected. PartPrices is indexed by the part number
// itself: with {0, 500, 900}, part 2 costs 900 and part 3 gives -1. Roof, spoiler, wheels and
// exhaust each have one price for all their non-stock parts.
int VrakBodyTuning::PriceOf(int k) const {
    if (TuningCarSelected < 0 || TuningCarSelected >= static_cast<int>(TuningCar.size()) || k <= 0) return k == 0 ? 0 : -1;
    const TuningCars& r = TuningCar[static_cast<size_t>(TuningCarSelected)];
    auto entry = [](const std::vector<int>& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : -1;
    };
    switch (static_cast<BodyPart>(CategorySelected)) {
        case BodyPart::FrontBumper:
        case BodyPart::RearBumper:
        case BodyPart::SideSkirt:
        case BodyPart::Hood: return entry(r.PartPrices, k);
        case BodyPart::Roof: return entry(r.VariousPrice, 1);
        case BodyPart::Spoiler: return r.SpoilerPrice;
        case BodyPart::Wheels: return r.WheelPrice;
        case BodyPart::Exhaust: return entry(r.VariousPrice, 0);
    }
    return -1;
}

void VrakBodyTuning::Play(const std::shared_ptr<AudioClip>& clip) {
    if (AuSource && clip) AuSource->PlayOneShot(clip);
}

void VrakBodyTuning::Start() {
    if (!CarSelectorScript) CarSelectorScript = GetComponent<Vrak::MenuManager>();
    if (CarSelectorScript) TuningCarSelected = CarSelectorScript->vehicleIndex;
    AuSource = GetComponent<AudioSource>();
    // The car number has to be taken from the menu before this, because the settings keys are
    // built from it.
    Load();
    ShowParts();
}

void VrakBodyTuning::SetCarSelected(int car) {
    TuningCarSelected = car;
    Load();
}

void VrakBodyTuning::Load() {
    for (int k = 0; k < kCategories; ++k) {
        const auto part = static_cast<BodyPart>(k);
        // A part that was never fitted reads as 0, the stock part. The stored index is not
        // compared with the car's lists here; ShowOne deals with one that is out of range.
        Shown(part) = Settings::GetInt(Vrak::CarKeys::FittedPart(TuningCarSelected, part), 0);
    }
    ShowParts();
    UpdateAllValues();
}

// Hides the whole list before showing one entry, so parts of a category do not overlap on the
// model. An empty list is left alone without a warning. An index outside a filled list falls back
// to part 0 on the model, while the selected index keeps its value.
void VrakBodyTuning::ShowOne(PartList& list, int index) {
    for (auto& part : list)
        if (part) part->SetActive(false);
    if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)])
        list[static_cast<size_t>(index)]->SetActive(true);
    else if (!list.empty())
        Log::Warningf("Body kit of car {}: part {} is not among its {}; the stock part is shown", TuningCarSelected, index,
                      list.size());
    if ((index < 0 || index >= static_cast<int>(list.size())) && !list.empty() && list.front()) list.front()->SetActive(true);
}

void VrakBodyTuning::ShowParts() {
    TuningCars* r = CurrentCar();
    if (r) {
        ShowOne(r->FrontBumpers, FrontBumperSelected);
        ShowOne(r->RearBumpers, RearBumperSelected);
        ShowOne(r->SideSkirts, SideSkirtSelected);
        ShowOne(r->Hoods, HoodSelected);
        ShowOne(r->Roofs, RoofSelected);
        ShowOne(r->spoilers, SpoilerSelected);
        for (PartList* corner : {&r->WheelsFR, &r->WheelsRR, &r->WheelsFL, &r->WheelsRL}) ShowOne(*corner, WheelSelected);
        ShowOne(r->Exhaust, ExhaustSelected);
    }
    UpdateAllValues();
}

// Works everything out afresh from the currency, the selected index and the purchase record, so it
// can follow any change. With no car or no valid category both buttons are hidden.
void VrakBodyTuning::UpdateAllValues() {
    Money = PlayerData::currency;
    auto show = [](const Ref<SceneObject>& o, bool on) {
        if (o) o->SetActive(on);
    };
    TuningCars* r = CurrentCar();
    if (!r || CategorySelected < 0 || CategorySelected >= kCategories) {
        if (PartPrice) PartPrice->text.clear();
        show(Buy, false);
        show(Fit, false);
        return;
    }
    const int k = Shown();
    // Stock counts as bought without a record, so a car can go back to it at no cost. Purchases
    // are looked up by car name, unlike fitted parts, which use the car number.
    const bool bought = k == 0 || Vrak::CarKeys::IsBought(Vrak::CarKeys::PartBought(r->CarName, static_cast<BodyPart>(CategorySelected), k));
    if (!bought) {
        const int price = PriceOf(k);
        if (price < 0) {
            // A part with no price is not for sale; it can be neither bought nor fitted.
            if (PartPrice) PartPrice->text.clear();
            show(Buy, false);
            show(Fit, false);
            return;
        }
        if (PartPrice) PartPrice->text = FormatN0(price, NumberCulture::Device()) + " $";
        show(Buy, true);
        show(Fit, false);
    } else {
        if (PartPrice) PartPrice->text.clear();
        show(Fit, true);
        show(Buy, false);
    }
}

// The neighbours wrap around: with 8 images and category 0 selected, the previous image is 7 and
// the next is 1.
void VrakBodyTuning::ShowCategoryImages() {
    const int count = static_cast<int>(CategoryImage.size());
    if (count == 0) return;
    if (CategoryImageUI) CategoryImageUI->sprite = CategoryImage[static_cast<size_t>(Wrap(CategorySelected, count))];
    if (NextCategoryImageUI) NextCategoryImageUI->sprite = CategoryImage[static_cast<size_t>(Wrap(CategorySelected + 1, count))];
    if (PreviuosCategoryImageUI)
        PreviuosCategoryImageUI->sprite = CategoryImage[static_cast<size_t>(Wrap(CategorySelected - 1, count))];
}

void VrakBodyTuning::FrameCategory() {
    if (!Activate || !CarSelectorScript || !CarSelectorScript->CamManager) return;
    if (CategorySelected < 0 || CategorySelected >= static_cast<int>(CategoryViews.size())) return;
    const CategoryView& view = CategoryViews[static_cast<size_t>(CategorySelected)];
    // Stays 0 when the car has no showroom model. With a model turned to 30 degrees and a view yaw
    // of 0, the camera gets 30 + 180 + 0 = 210.
    float carYaw = 0;
    Vrak::MenuManager& hub = *CarSelectorScript;
    if (TuningCarSelected >= 0 && TuningCarSelected < static_cast<int>(hub.menuVehicles.size()))
        if (SceneObject* model = hub.menuVehicles[static_cast<size_t>(TuningCarSelected)].vehicle.get())
            carYaw = model->transform().eulerAngles().y;
    // The camera stands behind its yaw: a view from the front looks back along the car.
    hub.CamManager->SetValues(carYaw + 180.0f + view.yaw, view.pitch);
    hub.CamManager->newDistance = view.distance;
}

void VrakBodyTuning::StepCategory(int by) {
    Play(ButtonSound);
    const int count = CategoryImage.empty() ? kCategories : static_cast<int>(CategoryImage.size());
    CategorySelected = Wrap(CategorySelected + by, count);
    ShowCategoryImages();
    UpdateAllValues();
    // Drops a preview that was not fitted before the next category is browsed.
    Load();
    FrameCategory();
}

void VrakBodyTuning::NextTuningCategory() { StepCategory(1); }

void VrakBodyTuning::PreviousTuningCategory() { StepCategory(-1); }

void VrakBodyTuning::StepPart(int by) {
    Play(ButtonSound);
    if (CategorySelected < 0 || CategorySelected >= kCategories) return;
    int& shown = Shown(static_cast<BodyPart>(CategorySelected));
    // With 4 parts, a step on from 3 returns to stock and a step back from 0 reaches 3. An empty
    // category stays at 0.
    shown = Wrap(shown + by, PartCount());
    ShowParts();
}

void VrakBodyTuning::NextTuningPart() { StepPart(1); }

void VrakBodyTuning::PreviousTuningPart() { StepPart(-1); }

// Buys the previewed part when it has a price and the currency covers it; an amount equal to the
// price is enough. With 1000 in hand and a price of 400, 600 is saved and the part is recorded as
// bought. With AutoFit the part is also stored as fitted, and a fit sound takes the place of
// BuySound.
void VrakBodyTuning::BuyPart() {
    TuningCars* r = CurrentCar();
    const int k = Shown();
    const int price = PriceOf(k);
    if (r && CategorySelected >= 0 && CategorySelected < kCategories && price >= 0) {
        if (PlayerData::currency < price) {
            Vrak::ShowNotEnoughMoney(CarSelectorScript.get(), LocalizationManager.get(), Vrak::PromptClose::HideOnly);
            Play(NotMoneySound);
        } else {
            PlayerData::currency -= price;
            PlayerData::SaveCurrency();
            Settings::SetInt(Vrak::CarKeys::PartBought(r->CarName, static_cast<BodyPart>(CategorySelected), k), 1);
            if (Buy) Buy->SetActive(false);
            if (Fit) Fit->SetActive(true);
            if (AutoFit) SelectTuningPart();
            else Play(BuySound);
        }
    } else if (r && price < 0) {
        Log::Warningf("Body kit of car \"{}\": part {} has no price and is not sold", r->CarName, k);
    }
    UpdateAllValues();
    if (CarSelectorScript) CarSelectorScript->UpdateUImoney();
}

void VrakBodyTuning::SelectTuningPart() {
    if (!FitSound.empty()) {
        // FSTP walks through the sounds, one per fitting: three sounds play as 0, 1, 2, 0. Wrap
        // also brings an FSTP set outside the list back into range.
        Play(FitSound[static_cast<size_t>(Wrap(FSTP, static_cast<int>(FitSound.size())))]);
        FSTP = FSTP + 1 >= static_cast<int>(FitSound.size()) ? 0 : FSTP + 1;
    }
    if (CategorySelected >= 0 && CategorySelected < kCategories) {
        const auto part = static_cast<BodyPart>(CategorySelected);
        // This write is what makes a preview last, since the next Load reads it back. The key
        // holds the car number, so it follows the car's position in TuningCar and not its name.
        Settings::SetInt(Vrak::CarKeys::FittedPart(TuningCarSelected, part), Shown(part));
    }
    UpdateAllValues();
}

void VrakBodyTuning::Back() {
    Play(ButtonSound);
    Load();
    ShowParts();
    UpdateAllValues();
}

void VrakBodyTuning::NotMoneyBack() { Play(ButtonSound); }

void VrakBodyTuning::OpenBodyTuning() {
    Play(ButtonSound);
    if (MainMenu) MainMenu->SetActive(false);
    if (TuningMenu) TuningMenu->SetActive(false);
    if (CarStats) CarStats->SetActive(false);
    if (BodyTuningMenu) BodyTuningMenu->SetActive(true);
    // Must be set before FrameCategory, which returns at once while it is false.
    Activate = true;
    ShowCategoryImages();
    Load();
    FrameCategory();
}

void VrakBodyTuning::CloseBodyTuning() {
    if (MainMenu) MainMenu->SetActive(false);
    if (TuningMenu) TuningMenu->SetActive(true);
    if (BodyTuningMenu) BodyTuningMenu->SetActive(false);
    Activate = false;
}

/*
 * Lets the player browse, buy and fit body parts for one car, with the choice previewed on the
 * model. Stepping changes only the in-memory selection; buying stores an ownership flag, and
 * fitting stores the part's index. Load rebuilds flags and selections from the settings, which is
 * how an unfitted preview is dropped. After a change, ShowSelected updates the model and
 * UpdateAllValues the texts and buttons, both working from the same selection fields.
 */
#include "garage/TuningController.h"

#include <type_traits>

#include "common/CarKeys.h"
#include "platform/engine/SceneObject.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;
using Vrak::CarKeys::BodyPart;

namespace Vrak {

namespace {
// Target for Selection when the category is unknown, so it can still return a reference. It is
// reset to 0 on such a call, and a value written to it is lost at the next one.
int categoryDummy = 0;

// Calls f with the list of one category. Wheels have a different element type, so f must be
// generic and return the same type for both. Category 6 and any number outside 0..5 reach the
// wheels, so callers check the range first.
template <typename Record, typename F>
auto WithParts(Record& r, int category, F&& f) {
    switch (category) {
        case 0: return f(r.FrontBumpers);
        case 1: return f(r.RearBumpers);
        case 2: return f(r.SideSkirts);
        case 3: return f(r.Hoods);
        case 4: return f(r.Roofs);
        case 5: return f(r.spoilers);
        default: break;
    }
    return f(r.Wheels);
}

void ShowWheels(TuningController::WheelSet& set, bool on) {
    for (auto* o : {&set.WheelFR, &set.WheelRR, &set.WheelFL, &set.WheelRL}) Older::Show(*o, on);
}
}  // namespace

TuningController::TuningCars* TuningController::Current() {
    if (TuningCarSelected < 0 || TuningCarSelected >= static_cast<int>(TuningCar.size())) return nullptr;
    return &TuningCar[static_cast<size_t>(TuningCarSelected)];
}

const TuningController::TuningCars* TuningController::Current() const {
    return const_cast<TuningController*>(this)->Current();
}

int& TuningController::Selection(int category) {
    switch (category) {
        case 0: return FrontBumperSelected;
        case 1: return RearBumperSelected;
        case 2: return SideSkirtSelected;
        case 3: return HoodSelected;
        case 4: return RoofSelected;
        case 5: return SpoilerSelected;
        case 6: return WheelSelected;
        default: break;
    }
    categoryDummy = 0;
    return categoryDummy;
}

int TuningController::PartCount(int category) const {
    const TuningCars* r = Current();
    if (!r || category < 0 || category >= kCategories) return 0;
    return WithParts(*r, category, [](const auto& list) { return static_cast<int>(list.size()); });
}

// Leaves price and unlocked untouched when it returns false, so callers read them only after true.
// The checks cover a missing car record, an unknown category and a selection outside the list,
// which includes an empty list.
bool TuningController::ShownPart(int& price, bool& unlocked) const {
    const TuningCars* r = Current();
    if (!r || CategorySelected < 0 || CategorySelected >= kCategories) return false;
    // Selection has no const form because it hands out a writable reference; here the value is
    // only read.
    const int k = const_cast<TuningController*>(this)->Selection(CategorySelected);
    if (k < 0 || k >= PartCount(CategorySelected)) return false;
    WithParts(*r, CategorySelected, [&](const auto& list) {
        price = list[static_cast<size_t>(k)].Price;
        unlocked = list[static_cast<size_t>(k)].unlocked;
        return 0;
    });
    return true;
}

void TuningController::Start() {
    CarSelectorScript = GetComponent<CarSelector>();
    AuSource = GetComponent<AudioSource>();
    // The car index is copied once. Later changes of car have to come in through SetCarSelected.
    if (CarSelectorScript) TuningCarSelected = PreviousTuningCarSelected = CarSelectorScript->CarSelected;
    UpdateAllValues();
    Load();
    ShowParts();
}

// Reads the wallet afresh on each call, so a payment shows up as soon as this runs. It changes
// neither selection nor ownership and can be called repeatedly.
void TuningController::UpdateAllValues() {
    Money = OlderWallet::Balance();
    if (MoneyText) MoneyText->text = std::to_string(Money) + " $";
    if (CategoryImageUI && CategorySelected >= 0 && CategorySelected < static_cast<int>(CategoryImage.size()))
        CategoryImageUI->sprite = CategoryImage[static_cast<size_t>(CategorySelected)];
    if (CategorySelected < 0 || CategorySelected >= kCategories) return;
    int price = 0;
    bool unlocked = false;
    if (!ShownPart(price, unlocked)) {
        // No part to sell or fit here.
        if (Locked) Locked->text.clear();
        if (PartPrice) PartPrice->text.clear();
        Older::Show(Buy, false);
        Older::Show(Fit, false);
        return;
    }
    if (!unlocked) {
        if (Locked) Locked->text = "Locked";
        if (PartPrice) PartPrice->text = std::to_string(price) + " $";
    } else {
        if (Locked) Locked->text = "Unlocked";
        if (PartPrice) PartPrice->text.clear();
    }
    // Exactly one of the two buttons is offered for an existing part: buying while it is locked,
    // fitting once it is owned.
    Older::Show(Buy, !unlocked);
    Older::Show(Fit, unlocked);
}

// Overwrites the ownership flags and the selection in every category with what the settings hold.
// Without a record for the car, the selections stay as they were.
void TuningController::Load() {
    if (TuningCars* r = Current()) {
        for (int category = 0; category < kCategories; ++category) {
            const auto part = static_cast<BodyPart>(category);
            const int count = WithParts(*r, category, [&](auto& list) {
                for (size_t k = 0; k < list.size(); ++k)
                    list[k].unlocked = k == 0 || CarKeys::IsBought(CarKeys::PartBought(r->CarName, part, static_cast<int>(k)));
                return static_cast<int>(list.size());
            });
            int fitted = Settings::GetInt(CarKeys::FittedPart(TuningCarSelected, part), 0);
            // A part the car's list no longer holds shows as stock.
            if (fitted < 0 || fitted >= count) fitted = 0;
            Selection(category) = fitted;
        }
    }
    ShowParts();
    UpdateAllValues();
}

void TuningController::ShowSelected() {
    TuningCars* r = Current();
    if (!r) return;
    // The loop stops before the wheels, since a wheel choice is four objects rather than one; they
    // are handled below.
    for (int category = 0; category < kCategories - 1; ++category) {
        const int shown = Selection(category);
        WithParts(*r, category, [&](auto& list) {
            for (size_t k = 0; k < list.size(); ++k) {
                // The lambda is compiled for the wheel list too, although this loop never passes
                // it. WheelSet has no Object member, so the test must be made at compile time; a
                // plain if would not build.
                if constexpr (std::is_same_v<std::decay_t<decltype(list[k])>, Part>)
                    Older::Show(list[k].Object, static_cast<int>(k) == shown);
            }
            return 0;
        });
    }
    // Hides all sets before showing the chosen one. With an index outside the list, no wheels are
    // shown.
    for (auto& set : r->Wheels) ShowWheels(set, false);
    if (WheelSelected >= 0 && WheelSelected < static_cast<int>(r->Wheels.size()))
        ShowWheels(r->Wheels[static_cast<size_t>(WheelSelected)], true);
}

void TuningController::ShowParts() {
    ShowSelected();
    UpdateAllValues();
}

void TuningController::SetCarSelected(int car) {
    TuningCarSelected = car;
    // Clears the previous car's choices first: Load leaves them alone when the new car has no
    // record, and an old index must not carry over.
    for (int category = 0; category < kCategories; ++category) Selection(category) = 0;
    UpdateAllValues();
    Load();
}

void TuningController::StepCategory(int by) {
    Older::Play(AuSource, ButtonSound);
    const int count = CategoryImage.empty() ? kCategories : static_cast<int>(CategoryImage.size());
    CategorySelected = Older::Wrap(CategorySelected + by, count);
    UpdateAllValues();
}

void TuningController::NextTuningCategory() { StepCategory(1); }

void TuningController::PreviousTuningCategory() { StepCategory(-1); }

// Previews the neighbouring part without storing anything, so locked parts can be seen on the car
// before they are paid for.
void TuningController::StepPart(int by) {
    Older::Play(AuSource, ButtonSound);
    if (CategorySelected >= 0 && CategorySelected < kCategories) {
        int& shown = Selection(CategorySelected);
        shown = Older::Wrap(shown + by, PartCount(CategorySelected));
    }
    ShowSelected();
    UpdateAllValues();
}

void TuningController::NextTuningPart() { StepPart(1); }

void TuningController::PreviousTuningPart() { StepPart(-1); }

void TuningController::BuyPart() {
    TuningCars* r = Current();
    int price = 0;
    bool unlocked = false;
    if (!r || !ShownPart(price, unlocked) || unlocked) {  // nothing to sell, or sold already
        UpdateAllValues();
        return;
    }
    // Payment comes before the flag and the stored key, so a refused payment leaves the part
    // locked. The price is the one ShownPart read for the current selection.
    if (!OlderWallet::TryPay(price)) {
        Older::Show(NotMoney, true);
        Older::Play(AuSource, NotMoneySound);
    } else {
        const int k = Selection(CategorySelected);
        WithParts(*r, CategorySelected, [&](auto& list) {
            list[static_cast<size_t>(k)].unlocked = true;
            return 0;
        });
        // Buying does not fit the part: the fitted key is written only in SelectTuningPart.
        // Leaving through Back after a purchase returns to the part fitted before.
        Settings::SetInt(CarKeys::PartBought(r->CarName, static_cast<BodyPart>(CategorySelected), k), 1);
        Older::Show(Buy, false);
        Older::Show(Fit, true);
        Older::Play(AuSource, BuySound);
    }
    UpdateAllValues();
}

void TuningController::SelectTuningPart() {
    int price = 0;
    bool unlocked = false;
    // Only a bought part is fitted; the fit button shows for no other.
    if (!ShownPart(price, unlocked) || !unlocked) {
        UpdateAllValues();
        return;
    }
    if (!FitSound.empty()) {
        Older::Play(AuSource, FitSound[static_cast<size_t>(Older::Wrap(FSTP, static_cast<int>(FitSound.size())))]);
        // Moves to the next fitting sound for the next call: with three clips FSTP runs 0, 1, 2,
        // 0.
        FSTP = FSTP + 1 >= static_cast<int>(FitSound.size()) ? 0 : FSTP + 1;
    }
    // The model needs no update here, because the part being fitted is already the one previewed.
    Settings::SetInt(CarKeys::FittedPart(TuningCarSelected, static_cast<BodyPart>(CategorySelected)), Selection(CategorySelected));
    UpdateAllValues();
}

void TuningController::Back() {
    Older::Play(AuSource, ButtonSound);
    // Reloading replaces the browsed indices with the fitted ones, so parts that were only looked
    // at disappear from the car.
    Load();
    ShowSelected();
    UpdateAllValues();
}

void TuningController::NotMoneyBack() { Older::Play(AuSource, ButtonSound); }

}  // namespace Vrak

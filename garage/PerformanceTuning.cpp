/*
 * Runs the shop screen for the engine, turbo and brake levels of the car picked in CarSelector.
 * Update polls the picked car, reloads when it changes, and derives the price text and buttons
 * from the shown level. Buying pays and stores an unlock; fitting is a separate step that stores
 * the level and its bar value. The category number ties the lists, kParts and the shown levels
 * together: 0 engine, 1 turbo, 2 brake. The Bought flags are a copy of the stored unlocks,
 * refreshed by Load.
 */
#include "garage/PerformanceTuning.h"

#include "common/CarKeys.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;
using Vrak::CarKeys::Upgrade;

namespace Vrak {

namespace {
constexpr Upgrade kParts[] = {Upgrade::Engine, Upgrade::Turbo, Upgrade::Brake};
constexpr int kCategories = 3;

// The three lists may hold different record types, so f is generic and must return the same type
// for all of them. A category other than 0 or 1 falls to the brake list, so callers check the
// range first.
template <typename Record, typename F>
auto WithLevels(Record& r, int category, F&& f) {
    if (category == 0) return f(r.CarEngine);
    if (category == 1) return f(r.CarTurbo);
    return f(r.CarBrake);
}
}  // namespace

// Null when the picked number has no record here. The pointer reaches into car, so resizing that
// vector can leave it dangling; callers fetch it anew.
PerformanceTuning::Cars* PerformanceTuning::Current() {
    if (CarSelected < 0 || CarSelected >= static_cast<int>(car.size())) return nullptr;
    return &car[static_cast<size_t>(CarSelected)];
}

const PerformanceTuning::Cars* PerformanceTuning::Current() const { return const_cast<PerformanceTuning*>(this)->Current(); }

// Uses the same number in the selector's own list, whose length may differ, so this can be null
// while Current is not.
CarSelector::Cars* PerformanceTuning::SelectorRecord() {
    if (!CarSelectorScript || CarSelected < 0 || CarSelected >= static_cast<int>(CarSelectorScript->car.size())) return nullptr;
    return &CarSelectorScript->car[static_cast<size_t>(CarSelected)];
}

int& PerformanceTuning::ShownLevel() {
    if (CategorySelected == 1) return TurboLevelSelected;
    if (CategorySelected == 2) return BrakeLevelSelected;
    return EngineLevelSelected;
}

int PerformanceTuning::LevelCount() const {
    const Cars* r = Current();
    if (!r || CategorySelected < 0 || CategorySelected >= kCategories) return 0;
    return WithLevels(*r, CategorySelected, [](const auto& list) { return static_cast<int>(list.size()); });
}

// On false, price and bought are left untouched. LevelCount is 0 without a car or with a bad
// category, so passing the check also proves that Current can be dereferenced.
bool PerformanceTuning::ShownLevelInfo(int& price, bool& bought) const {
    const int level = const_cast<PerformanceTuning*>(this)->ShownLevel();
    if (level < 0 || level >= LevelCount()) return false;
    WithLevels(*Current(), CategorySelected, [&](const auto& list) {
        price = list[static_cast<size_t>(level)].price;
        bought = list[static_cast<size_t>(level)].Bought;
        return 0;
    });
    return true;
}

void PerformanceTuning::Start() {
    CarSelectorScript = GetComponent<CarSelector>();
    // Both numbers are set before Load, which builds its keys from CarSelected; equal numbers also
    // keep the first Update from loading again if the selection has not moved.
    if (CarSelectorScript) CarSelected = PreviousCarSelected = CarSelectorScript->CarSelected;
    AuSource = GetComponent<AudioSource>();
    Load();
    ShowCategoryImages();
}

void PerformanceTuning::ShowLevelText() {
    if (LevelText) LevelText->text = "Level " + std::to_string(ShownLevel() + 1);
}

void PerformanceTuning::Load() {
    Cars* r = Current();
    int* shown[] = {&EngineLevelSelected, &TurboLevelSelected, &BrakeLevelSelected};
    for (int category = 0; category < kCategories; ++category) {
        const Upgrade part = kParts[category];
        // Fitted levels are stored by car number, but unlocks and bar values by CarName:
        // reordering the cars shifts the former, and renaming one loses the latter.
        int level = Settings::GetInt(CarKeys::FittedLevel(CarSelected, part), 0);
        int count = 0;
        if (r) {
            count = WithLevels(*r, category, [&](auto& list) {
                for (size_t i = 0; i < list.size(); ++i)
                    list[i].Bought = CarKeys::IsBought(CarKeys::LevelUnlocked(r->CarName, part, static_cast<int>(i)));
                return static_cast<int>(list.size());
            });
        }
        // A level the car's list no longer holds shows as the first.
        if (level < 0 || level >= count) level = 0;
        *shown[category] = level;
    }
    ShowLevelText();
    CarSelector::Cars* bars = SelectorRecord();
    if (r && bars) {
        bars->HorsePower = Settings::GetFloat(CarKeys::StatsKey(r->CarName, Upgrade::Engine), bars->HorsePower);
        bars->Torque = Settings::GetFloat(CarKeys::StatsKey(r->CarName, Upgrade::Turbo), bars->Torque);
        bars->BrakeTorque = Settings::GetFloat(CarKeys::StatsKey(r->CarName, Upgrade::Brake), bars->BrakeTorque);
    }
}

void PerformanceTuning::Update() {
    if (CarSelectorScript) {
        CarSelected = CarSelectorScript->CarSelected;
        // The reload comes before the price and buttons below, so they match the new car within
        // the same frame.
        if (CarSelected != PreviousCarSelected) {
            PreviousCarSelected = CarSelected;
            Load();
        }
    }
    Money = OlderWallet::Balance();
    if (MoneyText) MoneyText->text = std::to_string(Money) + " $";
    int price = 0;
    bool bought = false;
    if (!ShownLevelInfo(price, bought)) {
        if (PerformancePrice) PerformancePrice->text.clear();
        Older::Show(Buy, false);
        Older::Show(Fit, false);
    } else if (!bought) {
        if (PerformancePrice) PerformancePrice->text = std::to_string(price) + " $";
        Older::Show(Buy, true);
        Older::Show(Fit, false);
    } else {
        if (PerformancePrice) PerformancePrice->text.clear();
        Older::Show(Fit, true);
        Older::Show(Buy, false);
    }
    if (const CarSelector::Cars* bars = SelectorRecord()) {
        if (CarTorqueUI) CarTorqueUI->SetValueWithoutNotify(bars->Torque);
        if (CarHpUI) CarHpUI->SetValueWithoutNotify(bars->HorsePower);
        if (CarBrakeUI) CarBrakeUI->SetValueWithoutNotify(bars->BrakeTorque);
    }
}

void PerformanceTuning::ShowCategoryImages() {
    const int count = static_cast<int>(CategoryImage.size());
    if (count == 0 || CategorySelected < 0 || CategorySelected >= count) return;
    // With three images and category 2, next is 0 and previous is 1; a single image fills all
    // three places.
    const int next = CategorySelected + 1 < count ? CategorySelected + 1 : 0;
    const int previous = CategorySelected - 1 >= 0 ? CategorySelected - 1 : count - 1;
    if (CategoryImageUI) CategoryImageUI->sprite = CategoryImage[static_cast<size_t>(CategorySelected)];
    if (NextCategoryImageUI) NextCategoryImageUI->sprite = CategoryImage[static_cast<size_t>(next)];
    if (PreviuosCategoryImageUI) PreviuosCategoryImageUI->sprite = CategoryImage[static_cast<size_t>(previous)];
}

void PerformanceTuning::StepCategory(int by) {
    Older::Play(AuSource, ButtonSound);
    const int count = CategoryImage.empty() ? kCategories : std::min(kCategories, static_cast<int>(CategoryImage.size()));
    CategorySelected = Older::Wrap(CategorySelected + by, count);
    ShowCategoryImages();
    ShowLevelText();
}

void PerformanceTuning::NextCategory() { StepCategory(1); }

void PerformanceTuning::PreviousCategory() { StepCategory(-1); }

void PerformanceTuning::StepLevel(int by) {
    Older::Play(AuSource, ButtonSound);
    // Browsing changes just this field; nothing is stored until the level is bought or fitted, and
    // Load brings back the fitted one.
    int& level = ShownLevel();
    level = Older::Wrap(level + by, LevelCount());
    ShowLevelText();
}

void PerformanceTuning::NextLevel() { StepLevel(1); }

void PerformanceTuning::PreviousLevel() { StepLevel(-1); }

void PerformanceTuning::BuyPerformance() {
    Cars* r = Current();
    int price = 0;
    bool bought = false;
    if (!r || !ShownLevelInfo(price, bought) || bought) return;  // nothing to sell, or sold already
    // Payment comes first: if it fails, the flag and the stored unlock stay as they were.
    if (!OlderWallet::TryPay(price)) {
        Older::Show(NotMoney, true);
        if (Blur) Blur->SetEnabled(true);
        Older::Play(AuSource, NotMoneySound);
        return;
    }
    Money = OlderWallet::Balance();
    const int level = ShownLevel();
    WithLevels(*r, CategorySelected, [&](auto& list) {
        list[static_cast<size_t>(level)].Bought = true;
        return 0;
    });
    Settings::SetInt(CarKeys::LevelUnlocked(r->CarName, kParts[CategorySelected], level), 1);
    Older::Show(Buy, false);
    Older::Show(Fit, true);
    Older::Play(AuSource, BuySound);
}

void PerformanceTuning::FitPerformance() {
    Cars* r = Current();
    int price = 0;
    bool bought = false;
    // Only a bought level is fitted; the fit button shows for no other.
    if (!r || !ShownLevelInfo(price, bought) || !bought) return;
    if (!FitSound.empty()) {
        // FSTP steps through the list and starts again after its end, so three sounds play as 0,
        // 1, 2, 0.
        Older::Play(AuSource, FitSound[static_cast<size_t>(Older::Wrap(FSTP, static_cast<int>(FitSound.size())))]);
        FSTP = FSTP + 1 >= static_cast<int>(FitSound.size()) ? 0 : FSTP + 1;
    }
    const Upgrade part = kParts[CategorySelected];
    const int level = ShownLevel();
    // PerformanceLoader::LoadValue reads this key with its CarNumber, so CarSelected must be that
    // same number for the car to get the level.
    Settings::SetInt(CarKeys::FittedLevel(CarSelected, part), level);
    const size_t i = static_cast<size_t>(level);
    CarSelector::Cars* bars = SelectorRecord();
    float value = 0;
    // Worked from the shop record's base, not from the bar, so refitting does not add up: a base
    // of 300 with a gain of 50 gives 350, and a later gain of 80 gives 380, not 430. The index is
    // valid because ShownLevelInfo succeeded.
    switch (CategorySelected) {
        case 0: value = r->HorsePower + r->CarEngine[i].HP; if (bars) bars->HorsePower = value; break;
        case 1: value = r->Torque + r->CarTurbo[i].NM; if (bars) bars->Torque = value; break;
        default: value = r->BrakeTorque + r->CarBrake[i].BNM; if (bars) bars->BrakeTorque = value; break;
    }
    Settings::SetFloat(CarKeys::StatsKey(r->CarName, part), value);
}

void PerformanceTuning::NotMoneyBack() {
    Older::Play(AuSource, ButtonSound);
    if (Blur) Blur->SetEnabled(false);
}

}  // namespace Vrak

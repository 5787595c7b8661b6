/*
 * Sells and fits performance levels for the cars of the menu. A car's record holds one list of
 * levels per category, while the shop keeps one shown level per category, which the arrows move
 * without storing it. Load is the hub: it sets the shown levels back to the fitted ones, refreshes
 * the bought flags and then the buttons and the stage text. Buying takes money and marks a level
 * as bought; fitting stores the level and, for engine, turbo, brake and tire, the figure behind a
 * stats bar. Fitted levels are keyed by car index, but bought flags and bar figures by car name,
 * so both must stay stable. The buttons change only while Activate is set.
 */
#include "garage/VrakPerformanceTuning.h"

#include "garage/ShopPrompt.h"
#include "menus/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "race/Localization.h"
#include "race/PlayerData.h"

using namespace tolvan;
using Vrak::CarKeys::Upgrade;
using Vrak::PlayerData;

namespace {
// Numbers from 0 up to this are cast to Upgrade, so code that takes CategorySelected checks it
// against this first.
constexpr int kCategories = Vrak::CarKeys::kUpgradeCount;

// Calls `f` with the level list of a category.
template <typename Record, typename F>
auto WithLevels(Record& r, int category, F&& f) {
    // The lists may hold different record types, so `f` is a generic lambda and can rely just on
    // what they share, such as price and Bought. It must return the same type for each list,
    // because the return type is deduced.
    switch (static_cast<Upgrade>(category)) {
        case Upgrade::Engine: return f(r.CarEngine);
        case Upgrade::Turbo: return f(r.CarTurbo);
        case Upgrade::Clutch: return f(r.CarClutch);
        case Upgrade::Brake: return f(r.CarBrake);
        case Upgrade::N2O: return f(r.CarN2O);
        case Upgrade::Chassis: return f(r.CarChassis);
        case Upgrade::Suspension: return f(r.CarSuspension);
        case Upgrade::Tire: break;
    }
    // Tire ends up here, and so does a number outside the enum; callers therefore check the range
    // themselves.
    return f(r.CarTire);
}

// Stepping back from level 0 of 4 gives ((-1 % 4) + 4) % 4 = 3. An empty list gives 0, the stock
// level.
int Wrap(int value, int count) { return count <= 0 ? 0 : ((value % count) + count) % count; }
}  // namespace

// Null when the shop has no record for the car. The pointer goes into `car` and lasts until that
// list is resized.
VrakPerformanceTuning::Cars* VrakPerformanceTuning::CurrentCar() {
    if (CarSelected < 0 || CarSelected >= static_cast<int>(car.size())) return nullptr;
    return &car[static_cast<size_t>(CarSelected)];
}

// Zero also covers a bad car or category. A level below this count therefore proves that both
// indices are valid, which ShownPrice and ShownBought rely on.
int VrakPerformanceTuning::LevelCount() const {
    if (CarSelected < 0 || CarSelected >= static_cast<int>(car.size()) || CategorySelected < 0 || CategorySelected >= kCategories)
        return 0;
    const Cars& r = car[static_cast<size_t>(CarSelected)];
    return WithLevels(r, CategorySelected, [](const auto& list) { return static_cast<int>(list.size()); });
}

// Returns a reference so that Load and StepLevel can write the level through it.
int& VrakPerformanceTuning::ShownLevel(Upgrade part) {
    switch (part) {
        case Upgrade::Engine: return EngineLevelSelected;
        case Upgrade::Turbo: return TurboLevelSelected;
        case Upgrade::Clutch: return ClutchLevelSelected;
        case Upgrade::Brake: return BrakeLevelSelected;
        case Upgrade::N2O: return N2OLevelSelected;
        case Upgrade::Chassis: return ChassisLevelSelected;
        case Upgrade::Suspension: return SuspensionLevelSelcted;
        case Upgrade::Tire: break;
    }
    return TireLevelSelected;
}

int VrakPerformanceTuning::ShownLevel() const {
    if (CategorySelected < 0 || CategorySelected >= kCategories) return 0;
    // The cast only reaches the overload above; the value is copied out, so the object does not
    // change.
    return const_cast<VrakPerformanceTuning*>(this)->ShownLevel(static_cast<Upgrade>(CategorySelected));
}

// Gives -1 when there is nothing to sell, which BuyPerformance takes as a refusal. With an empty
// list, level 0 is not below count 0, so the result is -1.
int VrakPerformanceTuning::ShownPrice() const {
    const int level = ShownLevel();
    if (level < 0 || level >= LevelCount()) return -1;
    const Cars& r = car[static_cast<size_t>(CarSelected)];
    return WithLevels(r, CategorySelected, [&](const auto& list) { return list[static_cast<size_t>(level)].price; });
}

// Reads the flag in the record, not the store, so SetBoughtFlags must have run for this car.
bool VrakPerformanceTuning::ShownBought() const {
    const int level = ShownLevel();
    if (level < 0 || level >= LevelCount()) return false;
    const Cars& r = car[static_cast<size_t>(CarSelected)];
    return WithLevels(r, CategorySelected, [&](const auto& list) { return list[static_cast<size_t>(level)].Bought; });
}

void VrakPerformanceTuning::Play(const std::shared_ptr<AudioClip>& clip) {
    if (AuSource && clip) AuSource->PlayOneShot(clip);
}

void VrakPerformanceTuning::Start() {
    CarSelectorScript = GetComponent<Vrak::MenuManager>();
    if (CarSelectorScript) CarSelected = CarSelectorScript->vehicleIndex;
    AuSource = GetComponent<AudioSource>();
    Load();
}

// The shown levels belong to one car, so a new car index needs a Load straight after it.
void VrakPerformanceTuning::SetCarSelected(int carIndex) {
    CarSelected = carIndex;
    Load();
}

void VrakPerformanceTuning::SetBoughtFlags(Cars& record) {
    for (int category = 0; category < kCategories; ++category) {
        WithLevels(record, category, [&](auto& list) {
            // The key is made from the car's name, category and level, so records with the same
            // CarName share their purchases. Flags already in the record are overwritten.
            for (size_t i = 0; i < list.size(); ++i)
                list[i].Bought = Vrak::CarKeys::IsBought(
                    Vrak::CarKeys::LevelUnlocked(record.CarName, static_cast<Upgrade>(category), static_cast<int>(i)));
            return 0;
        });
    }
}

void VrakPerformanceTuning::Load() {
    Money = PlayerData::currency;
    Cars* record = CurrentCar();
    for (int category = 0; category < kCategories; ++category) {
        const auto part = static_cast<Upgrade>(category);
        int stored = Settings::GetInt(Vrak::CarKeys::FittedLevel(CarSelected, part), 0);
        const int count = record ? WithLevels(*record, category, [](auto& list) { return static_cast<int>(list.size()); }) : 0;
        // A level the car's list no longer holds shows as stock rather than reading past the list.
        if (stored < 0 || stored >= count) stored = 0;
        // Only the shown level falls back, for instance from a stored 5 to 0 in a list of 4; the
        // setting keeps its value. Without a record the count is 0 and the categories show stock.
        ShownLevel(part) = stored;
    }
    // Must come before LoadPerformances, which picks the buttons by these flags.
    if (record) SetBoughtFlags(*record);
    // A record exists only for a car index that is not negative, so the upper end is all that
    // needs checking here.
    if (CarSelectorScript && record && CarSelected < static_cast<int>(CarSelectorScript->menuVehicles.size())) {
        auto& v = CarSelectorScript->menuVehicles[static_cast<size_t>(CarSelected)];
        // The present figure is the fallback, so a car with nothing fitted in a category keeps the
        // value the menu gave it.
        v.speed = Settings::GetFloat(Vrak::CarKeys::StatsKey(record->CarName, Upgrade::Engine), v.speed);
        v.acceleration = Settings::GetFloat(Vrak::CarKeys::StatsKey(record->CarName, Upgrade::Turbo), v.acceleration);
        v.braking = Settings::GetFloat(Vrak::CarKeys::StatsKey(record->CarName, Upgrade::Brake), v.braking);
        v.handling = Settings::GetFloat(Vrak::CarKeys::StatsKey(record->CarName, Upgrade::Tire), v.handling);
    }
    LoadPerformances();
    UpdateStageText();
}

void VrakPerformanceTuning::LoadPerformances() {
    // While the shop is closed the buttons and the price stay as they are; OpenPerformanceTuning
    // loads again.
    if (!Activate || CategorySelected < 0 || CategorySelected >= kCategories) return;
    auto show = [](const Ref<SceneObject>& o, bool on) {
        if (o) o->SetActive(on);
    };
    if (!CurrentCar() || LevelCount() == 0) {
        // Nothing to sell or fit for a car the shop has no levels for.
        if (PerformancePrice) PerformancePrice->text.clear();
        show(Buy, false);
        show(Fit, false);
        return;
    }
    // Level 0 is stock and can be fitted without being bought. An unbought level 2 gets the buy
    // button and its price, a bought one the fit button.
    if (ShownLevel() != 0 && !ShownBought()) {
        if (PerformancePrice) PerformancePrice->text = std::to_string(ShownPrice()) + " $";
        show(Buy, true);
        show(Fit, false);
    } else {
        if (PerformancePrice) PerformancePrice->text.clear();
        show(Fit, true);
        show(Buy, false);
    }
}

void VrakPerformanceTuning::UpdateStageText() {
    if (!LevelText) return;
    // Level 0 has a word of its own instead of a stage number.
    const int level = ShownLevel();
    if (level != 0) LevelText->text = "Stage " + std::to_string(level);
    else LevelText->text = LocalizationManager ? LocalizationManager->LocalizeString(118) : "Stock";
}

void VrakPerformanceTuning::ShowCategoryImages() {
    const int count = static_cast<int>(CategoryImage.size());
    // Wrap returns 0 for an empty list too, so without this return the lines below would read a
    // picture that does not exist.
    if (count == 0) return;
    if (CategoryImageUI) CategoryImageUI->sprite = CategoryImage[static_cast<size_t>(Wrap(CategorySelected, count))];
    if (NextCategoryImageUI) NextCategoryImageUI->sprite = CategoryImage[static_cast<size_t>(Wrap(CategorySelected + 1, count))];
    if (PreviuosCategoryImageUI)
        PreviuosCategoryImageUI->sprite = CategoryImage[static_cast<size_t>(Wrap(CategorySelected - 1, count))];
}

void VrakPerformanceTuning::StepCategory(int by) {
    Play(ButtonSound);
    const int count = CategoryImage.empty() ? kCategories : static_cast<int>(CategoryImage.size());
    // The category changes before Load, which chooses the buttons by it. Load also takes levels
    // browsed but not fitted back to the fitted ones.
    CategorySelected = Wrap(CategorySelected + by, count);
    ShowCategoryImages();
    UpdateStageText();
    Load();
}

void VrakPerformanceTuning::NextCategory() { StepCategory(1); }

void VrakPerformanceTuning::PreviousCategory() { StepCategory(-1); }

void VrakPerformanceTuning::StepLevel(int by) {
    Play(ButtonSound);
    // Without this check a category outside the range would move the tire level.
    if (CategorySelected < 0 || CategorySelected >= kCategories) return;
    int& level = ShownLevel(static_cast<Upgrade>(CategorySelected));
    // Steps in a circle: with 4 levels, one past level 3 is 0. Nothing is stored until the level
    // is bought or fitted.
    level = Wrap(level + by, LevelCount());
    UpdateStageText();
    LoadPerformances();
}

void VrakPerformanceTuning::NextLevel() { StepLevel(1); }

void VrakPerformanceTuning::PreviousLevel() { StepLevel(-1); }

void VrakPerformanceTuning::BuyPerformance() {
    Cars* record = CurrentCar();
    if (CategorySelected < 0 || CategorySelected >= kCategories || !record || ShownPrice() < 0) {
        LoadPerformances();
        return;
    }
    const int price = ShownPrice();
    std::shared_ptr<AudioClip> clip;
    // The live balance decides: the copy taken at the last load may be older than a purchase.
    if (PlayerData::currency < price) {
        Vrak::ShowNotEnoughMoney(CarSelectorScript.get(), LocalizationManager.get(), Vrak::PromptClose::HideOnly);
        clip = NotMoneySound;
    } else {
        // The balance is saved before the level is marked, and Money follows it, so the copy
        // agrees with the live balance again.
        PlayerData::currency -= price;
        PlayerData::SaveCurrency();
        Money = PlayerData::currency;
        if (CarSelectorScript) CarSelectorScript->UpdateUImoney();
        const int level = ShownLevel();
        WithLevels(*record, CategorySelected, [&](auto& list) {
            // Marked in the record for the buttons now, and in the settings below for the next
            // Load.
            list[static_cast<size_t>(level)].Bought = true;
            return 0;
        });
        Settings::SetInt(Vrak::CarKeys::LevelUnlocked(record->CarName, static_cast<Upgrade>(CategorySelected), level), 1);
        if (Buy) Buy->SetActive(false);
        if (Fit) Fit->SetActive(true);
        // Fitting plays its own sound, so the purchase sound is left out. Without AutoFit the
        // bought level is just shown; a Load before it is fitted goes back to the level fitted
        // earlier.
        if (AutoFit) {
            FitPerformance();
            LoadPerformances();
            return;
        }
        clip = BuySound;
    }
    Play(clip);
    LoadPerformances();
}

void VrakPerformanceTuning::FitPerformance() {
    if (!FitSound.empty()) {
        // Takes the sounds in turn: three of them play as 0, 1, 2 and then 0 again. Wrap keeps the
        // index valid even if FSTP is outside the list.
        Play(FitSound[static_cast<size_t>(Wrap(FSTP, static_cast<int>(FitSound.size())))]);
        FSTP = FSTP + 1 >= static_cast<int>(FitSound.size()) ? 0 : FSTP + 1;
    }
    if (CategorySelected < 0 || CategorySelected >= kCategories) return;
    const auto part = static_cast<Upgrade>(CategorySelected);
    const int level = ShownLevel();
    // Stored before the Load at the end, which would otherwise set the shown level back to the old
    // one.
    Settings::SetInt(Vrak::CarKeys::FittedLevel(CarSelected, part), level);
    Cars* record = CurrentCar();
    if (record && level >= 0 && level < LevelCount()) {
        Vrak::MenuManager::MenuVehicle* v = nullptr;
        if (CarSelectorScript && CarSelected < static_cast<int>(CarSelectorScript->menuVehicles.size()))
            v = &CarSelectorScript->menuVehicles[static_cast<size_t>(CarSelected)];
        // Writes the figure to the menu car, if there is one, and to the key Load reads it from,
        // so both agree after a restart.
        const auto bar = [&](float value, float* field) {
            if (field) *field = value;
            Settings::SetFloat(Vrak::CarKeys::StatsKey(record->CarName, part), value);
        };
        const size_t i = static_cast<size_t>(level);
        switch (part) {
            // Adds the level's gain to the car's base value, not to the present bar, so fitting
            // again does not pile up: a base of 300 with a gain of 40 gives 340 both times.
            case Upgrade::Engine: bar(record->HorsePower + record->CarEngine[i].HP, v ? &v->speed : nullptr); break;
            case Upgrade::Turbo: bar(record->Torque + record->CarTurbo[i].NM, v ? &v->acceleration : nullptr); break;
            case Upgrade::Brake: bar(record->BrakeTorque + record->CarBrake[i].BNM, v ? &v->braking : nullptr); break;
            case Upgrade::Tire: bar(record->Handling + record->CarTire[i].Hand, v ? &v->handling : nullptr); break;
            // Clutch, nitrous, chassis and suspension have no bar; their fitted level is all that
            // is stored.
            default: break;
        }
    }
    Load();
    if (Settings::GetInt("Vibration", 0) == 1) Handheld::Vibrate();
}

void VrakPerformanceTuning::NotMoneyBack() { Play(ButtonSound); }

void VrakPerformanceTuning::OpenPerformanceTuning() {
    Play(ButtonSound);
    if (MainMenu) MainMenu->SetActive(false);
    if (TuningMenu) TuningMenu->SetActive(false);
    if (CarStats) CarStats->SetActive(true);
    if (PerformanceTuning) PerformanceTuning->SetActive(true);
    // Must be set before the two calls that depend on it: MoveCarStats picks the place by it, and
    // Load would otherwise leave the buttons alone.
    Activate = true;
    ShowCategoryImages();
    MoveCarStats();
    Load();
}

void VrakPerformanceTuning::ClosePerformanceTuning() {
    if (PerformancePrice) PerformancePrice->text.clear();
    if (MainMenu) MainMenu->SetActive(false);
    if (TuningMenu) TuningMenu->SetActive(true);
    if (CarStats) CarStats->SetActive(true);
    if (PerformanceTuning) PerformanceTuning->SetActive(false);
    // Cleared before MoveCarStats, so the stats go back to their usual place.
    Activate = false;
    MoveCarStats();
}

void VrakPerformanceTuning::MoveCarStats() {
    if (!CarStats) return;
    const Ref<SceneObject>& place = Activate ? CarStatsPositionPerformance : CarStatsPosition;
    if (!place) return;
    auto* stats = CarStats->GetComponent<RectTransform>();
    auto* to = place->GetComponent<RectTransform>();
    // The anchored position is measured from the anchors and the pivot, so it gives the same place
    // only when those are copied too. Objects without a RectTransform are moved by their world
    // position.
    if (stats && to) {
        stats->anchorMin = to->anchorMin;
        stats->anchorMax = to->anchorMax;
        stats->pivot = to->pivot;
        stats->anchoredPosition = to->anchoredPosition;
    } else {
        CarStats->transform().SetPosition(place->transform().position());
    }
}

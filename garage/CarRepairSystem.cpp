/*
 * Follows the car selector and reloads the screen when the selection changes. Load reads the
 * wallet and the car's stored condition, turns a condition below 90 into a damage level and shows
 * that level's price. Repair charges the price CurrentPrice gives for that same level, then stores
 * 100 under the key Load reads.
 */
#include "garage/CarRepairSystem.h"

#include "platform/store/SettingsStore.h"

using namespace tolvan;

namespace Vrak {

namespace {
std::string LifeKey(const std::string& carName) { return carName + "_Life"; }
}  // namespace

int CarRepairSystem::DamageLevelFor(float life, int previous) {
    if (life >= 90 || life < 0) return previous;
    if (life > 50) return 0;
    if (life > 25) return 1;
    return 2;
}

CarRepairSystem::Cars* CarRepairSystem::Shown() {
    // CarSelected is copied from the selector unchecked, so the range is tested here; an empty car
    // list gives null too. The pointer is into Car and lasts only until that vector is resized.
    if (CarSelected < 0 || CarSelected >= static_cast<int>(Car.size())) return nullptr;
    return &Car[static_cast<size_t>(CarSelected)];
}

int CarRepairSystem::CurrentPrice() const {
    if (CarSelected < 0 || CarSelected >= static_cast<int>(Car.size())) return -1;
    const auto& prices = Car[static_cast<size_t>(CarSelected)].DamagePrice;
    if (DamageLevel < 0 || DamageLevel >= static_cast<int>(prices.size())) return -1;
    return prices[static_cast<size_t>(DamageLevel)];
}

void CarRepairSystem::Start() {
    CarSelectorScript = GetComponent<CarSelector>();
    // Both are set together, so the first Update sees no change and does not repeat the Load
    // below.
    if (CarSelectorScript) CarSelected = PreviousCarSelected = CarSelectorScript->CarSelected;
    AuSource = GetComponent<AudioSource>();
    Load();
}

void CarRepairSystem::Update() {
    if (!CarSelectorScript) return;
    CarSelected = CarSelectorScript->CarSelected;
    if (CarSelected != PreviousCarSelected) {
        PreviousCarSelected = CarSelected;
        Load();
    }
}

void CarRepairSystem::Load() {
    Money = OlderWallet::Balance();
    if (PlayerMoney) PlayerMoney->text = std::to_string(Money);
    Cars* c = Shown();
    if (!c) {
        if (RepairPrice) RepairPrice->text.clear();
        return;
    }
    // A car with no stored condition counts as undamaged.
    c->CarLife = Settings::GetFloat(LifeKey(c->CarName), 100);
    if (c->CarLife < 90) {
        Older::Show(CarDamaged, true);
        Older::Show(c->Damage, true);
        Older::Show(MainMenu, false);
        DamageLevel = DamageLevelFor(c->CarLife, DamageLevel);
    }
    const int price = CurrentPrice();
    if (RepairPrice) RepairPrice->text = price >= 0 ? std::to_string(price) : std::string();
}

void CarRepairSystem::Back() {
    Older::Play(AuSource, ButtonSound);
    Older::Show(CarDamaged, false);
    if (Cars* c = Shown()) Older::Show(c->Damage, false);
    Older::Show(MainMenu, false);
}

void CarRepairSystem::Repair() {
    Money = OlderWallet::Balance();
    if (PlayerMoney) PlayerMoney->text = std::to_string(Money);
    Cars* c = Shown();
    const int price = CurrentPrice();
    if (!c || price < 0) return;  // no car or no price for its level: nothing to sell
    // Payment comes before any change to the car, so a refused one leaves the condition and its
    // stored key as they were.
    if (!OlderWallet::TryPay(price)) {
        Older::Play(AuSource, NotMoneySound);
        return;
    }
    Older::Play(AuSource, RepairSound);
    Money = OlderWallet::Balance();
    c->CarLife = 100;
    Settings::SetFloat(LifeKey(c->CarName), 100);
}

}  // namespace Vrak

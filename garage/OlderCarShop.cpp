/*
 * Runs a car shop that shows one car at a time, with its price or lock state, its buttons and its
 * performance bars. Update redraws all of this from CarSelected each frame, so paging only has to
 * change that index. Unlocks and the chosen car are kept in the settings store: Start loads them,
 * BuyFunc stores an unlock and SelectFunc stores the choice.
 */
#include "garage/OlderCarShop.h"

#include <algorithm>

#include "common/Keys.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;

namespace Vrak {

namespace {
// Index 3 gives "3CarUnlocked". The key follows the place in the list, so reordering the cars
// would move stored unlocks to other cars.
std::string UnlockedKey(int index) { return std::to_string(index) + "CarUnlocked"; }
}  // namespace

OlderCarShop::Cars* OlderCarShop::Shown() {
    if (CarSelected < 0 || CarSelected >= static_cast<int>(car.size())) return nullptr;
    return &car[static_cast<size_t>(CarSelected)];
}

void OlderCarShop::Start() {
    TotalCar = static_cast<int>(car.size());
    AuSource = GetComponent<AudioSource>();
    Load();
    ShowTexts();
}

void OlderCarShop::Load() {
    CarSelected = Settings::GetInt(Keys::kCarSelected.name, Keys::kCarSelected.missing);
    // A stored choice the list no longer holds shows the first car.
    if (!Shown()) CarSelected = 0;
    // The store decides: a car with no stored 1 becomes locked, whatever its record was set to.
    for (size_t i = 0; i < car.size(); ++i) car[i].Unlocked = Settings::GetInt(UnlockedKey(static_cast<int>(i)), 0) == 1;
}

void OlderCarShop::ShowOnly(int index) {
    for (size_t i = 0; i < car.size(); ++i)
        if (car[i].carObj) car[i].carObj->SetActive(static_cast<int>(i) == index);
}

void OlderCarShop::ShowTexts() {
    const Cars* c = Shown();
    if (!c) return;
    if (c->Unlocked) {
        if (Locked) Locked->text = "Unloked";
        if (CarPrice) CarPrice->text.clear();
    } else {
        if (Locked) Locked->text = "Locked";
        if (CarPrice) CarPrice->text = std::to_string(c->price) + " $";
    }
    Older::Show(Buy, !c->Unlocked);
    Older::Show(Select, c->Unlocked);
    if (CarName) CarName->text = c->name;
}

void OlderCarShop::Update() {
    ShowOnly(CarSelected);
    ShowTexts();
    if (Input::GetKeyDown(KeyCode::LeftArrow)) Previous();
    if (Input::GetKeyDown(KeyCode::RightArrow)) Next();
    Money = OlderWallet::Balance();
    if (MoneyText) MoneyText->text = std::to_string(Money) + " $";
    // Looked up after the arrow keys are handled, so the bars head for the car just paged to.
    const Cars* c = Shown();
    if (!c) return;
    // Each frame closes a share k of the gap: at 0.02 s a frame k is 0.06, so a bar at 0 with
    // target 100 goes to 6, then 11.64. The cap of 1 makes a frame longer than a third of a second
    // land on the target instead of passing it.
    const float k = std::min(1.0f, 3.0f * Time::deltaTime());
    auto approach = [k](const Ref<Slider>& bar, float target) {
        if (bar) bar->SetValueWithoutNotify(bar->value() + (target - bar->value()) * k);
    };
    approach(CarTorqueUI, c->Torque);
    approach(CarHpUI, c->HorsePower);
    approach(CarBrakeUI, c->BrakeTorque);
}

void OlderCarShop::Previous() {
    Older::Play(AuSource, ButtonSound);
    // From the first of 4 cars, -1 wraps to 3.
    CarSelected = Older::Wrap(CarSelected - 1, static_cast<int>(car.size()));
}

void OlderCarShop::Next() {
    Older::Play(AuSource, ButtonSound);
    CarSelected = Older::Wrap(CarSelected + 1, static_cast<int>(car.size()));
}

void OlderCarShop::genBut() { Older::Play(AuSource, ButtonSound); }

void OlderCarShop::BuyFunc() {
    Cars* c = Shown();
    if (!c || c->Unlocked) return;  // nothing to sell, or sold already
    // The unlock follows only a payment that went through; a refused one leaves both the wallet
    // and the car unchanged.
    if (!OlderWallet::TryPay(c->price)) {
        Older::Show(NotMoney, true);
        if (Blur) Blur->SetEnabled(true);
        Older::Play(AuSource, NotMoneySound);
        return;
    }
    Money = OlderWallet::Balance();
    c->Unlocked = true;
    Settings::SetInt(UnlockedKey(CarSelected), 1);
    Older::Show(Buy, false);
    Older::Show(Select, true);
    Older::Play(AuSource, BuySound);
}

void OlderCarShop::SelectFunc() {
    Older::Play(AuSource, ButtonSound);
    Settings::SetInt(Keys::kCarSelected.name, CarSelected);
    ShowOnly(CarSelected);
}

void OlderCarShop::BackFunc() {
    Older::Play(AuSource, ButtonSound);
    // Leaving drops a car that was only browsed to and returns to the stored choice.
    CarSelected = Settings::GetInt(Keys::kCarSelected.name, Keys::kCarSelected.missing);
    if (!Shown()) CarSelected = 0;
    ShowOnly(CarSelected);
}

void OlderCarShop::NotMoneyBack() {
    Older::Play(AuSource, ButtonSound);
    if (Blur) Blur->SetEnabled(false);
}

}  // namespace Vrak

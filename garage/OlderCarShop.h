#pragma once
// The older garage's car list: pages through the cars, sells locked ones from the
// "Money" wallet and selects one under "CarSelected". The older garage's selector and
// the older menu's car shop are both this screen.
#include <memory>
#include <string>
#include <vector>

#include "garage/OlderWallet.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Vrak {

class OlderCarShop : public tolvan::Component {
public:
    struct Cars {
        std::string name;
        tolvan::Ref<tolvan::SceneObject> carObj;
        int price = 0;
        bool Unlocked = false;
        float Torque = 0, HorsePower = 0, BrakeTorque = 0;  // where the bars go
    };

    std::vector<Cars> car;
    tolvan::Ref<tolvan::Text> Locked, CarName, CarPrice;
    tolvan::Ref<tolvan::SceneObject> Buy, Select, NotMoney;
    tolvan::Ref<tolvan::Slider> CarTorqueUI, CarHpUI, CarBrakeUI;
    int CarSelected = 0;
    int TotalCar = 0;
    static constexpr int StartMoney = OlderWallet::kStartMoney;
    int Money = 5000;  // the wallet as last read
    tolvan::Ref<tolvan::Text> MoneyText;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound, BuySound, NotMoneySound;
    tolvan::Ref<tolvan::Component> Blur;  // switched on behind the not-enough-money panel

    void Start() override;
    void Update() override;

    void Load();
    void Previous();
    void Next();
    void genBut();
    void BuyFunc();
    void SelectFunc();
    void BackFunc();
    void NotMoneyBack();

    // The shown car's record; null while the list is empty.
    Cars* Shown();

private:
    void ShowOnly(int index);
    void ShowTexts();
};

}  // namespace Vrak

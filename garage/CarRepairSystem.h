#pragma once
// The older garage's repair screen: shows the selector's car's condition (its "_Life" key)
// and sells a repair at the price of its damage level, from the "Money" wallet.
#include <memory>
#include <string>
#include <vector>

#include "garage/CarSelector.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

namespace Vrak {

class CarRepairSystem : public tolvan::Component {
public:
    struct Cars {
        std::string CarName;
        float CarLife = 100;            // percent
        std::vector<int> DamagePrice;   // one per damage level: light, heavy, wrecked
        tolvan::Ref<tolvan::SceneObject> Damage;  // the damaged look
    };

    std::vector<Cars> Car;
    tolvan::Ref<CarSelector> CarSelectorScript;
    int CarSelected = 0, PreviousCarSelected = 0;
    int Money = 5000;  // the wallet as last read
    int DamageLevel = 0;
    tolvan::Ref<tolvan::SceneObject> CarDamaged, MainMenu;
    tolvan::Ref<tolvan::Text> PlayerMoney, RepairPrice;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound, RepairSound, NotMoneySound;

    void Start() override;
    void Update() override;

    void Load();
    void Back();
    void Repair();

    // The damage level a condition below 90 shows: 0 above 50, 1 above 25, 2 from 0;
    // a negative condition keeps `previous`. Conditions of 90 or more keep it too.
    static int DamageLevelFor(float life, int previous);
    // The price of the current damage level; -1 when the car or its price is missing.
    int CurrentPrice() const;

private:
    Cars* Shown();
};

}  // namespace Vrak

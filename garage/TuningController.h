#pragma once
// The older garage's body-kit screen: seven categories (bumpers, skirts, hood, roof,
// spoiler, wheels) for the selector's car, sold from the "Money" wallet and fitted under
// the same per-car keys as the current body-kit shop, so the spawned car wears them.
// The first part of every category (index 0) is the car's stock part and is always owned.
#include <memory>
#include <string>
#include <vector>

#include "garage/CarSelector.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vrak {

class TuningController : public tolvan::Component {
public:
    static constexpr int kCategories = 7;  // 0 front bumper ... 5 spoiler, 6 wheels

    struct Part {
        tolvan::Ref<tolvan::SceneObject> Object;
        int Price = 0;
        bool unlocked = false;
    };
    struct WheelSet {
        tolvan::Ref<tolvan::SceneObject> WheelFR, WheelRR, WheelFL, WheelRL;
        int Price = 0;
        bool unlocked = false;
    };
    struct TuningCars {
        std::string CarName;
        std::vector<Part> FrontBumpers, RearBumpers, SideSkirts, Hoods, Roofs, spoilers;
        std::vector<WheelSet> Wheels;
    };

    std::vector<TuningCars> TuningCar;
    tolvan::Ref<CarSelector> CarSelectorScript;
    int TuningCarSelected = 0;
    int PreviousTuningCarSelected = 0;
    int CategorySelected = 0;
    std::vector<tolvan::Sprite> CategoryImage;
    tolvan::Ref<tolvan::Image> CategoryImageUI;
    int FrontBumperSelected = 0, RearBumperSelected = 0, SideSkirtSelected = 0, HoodSelected = 0, RoofSelected = 0,
        SpoilerSelected = 0, WheelSelected = 0;
    int Money = 5000;  // the wallet as last read
    tolvan::Ref<tolvan::Text> MoneyText, Locked, PartPrice;
    tolvan::Ref<tolvan::SceneObject> Buy, Fit, NotMoney;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound, BuySound, NotMoneySound;
    std::vector<std::shared_ptr<tolvan::AudioClip>> FitSound;
    int FSTP = 0;

    void Start() override;

    void UpdateAllValues();
    void Load();
    void ShowParts();
    void SetCarSelected(int car);
    void NextTuningCategory();
    void PreviousTuningCategory();
    void NextTuningPart();
    void PreviousTuningPart();
    void BuyPart();
    void SelectTuningPart();
    void Back();
    void NotMoneyBack();

    // The part shown in a category (0 for a category outside 0..6).
    int& Selection(int category);
    // Parts of a category for the current car; 0 without a record.
    int PartCount(int category) const;
    // Price and bought state of the current category's shown part; false without one.
    bool ShownPart(int& price, bool& unlocked) const;

private:
    TuningCars* Current();
    const TuningCars* Current() const;
    void ShowSelected();
    void StepCategory(int by);
    void StepPart(int by);
};

}  // namespace Vrak

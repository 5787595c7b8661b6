#pragma once
// The older garage's performance screen: engine, turbo and brake levels for the
// selector's car, paid from the "Money" wallet and fitted under the same per-car keys as
// the current performance shop. Every level, the first included, is sold before it fits.
#include <memory>
#include <string>
#include <vector>

#include "garage/CarSelector.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Vrak {

class PerformanceTuning : public tolvan::Component {
public:
    struct Engine {
        int price = 0;
        float HP = 0;
        bool Bought = false;
    };
    struct Turbo {
        int price = 0;
        float NM = 0;
        bool Bought = false;
    };
    struct Brake {
        int price = 0;
        float BNM = 0;
        bool Bought = false;
    };
    struct Cars {
        std::string CarName;
        std::vector<Engine> CarEngine;
        std::vector<Turbo> CarTurbo;
        std::vector<Brake> CarBrake;
        float Torque = 0, HorsePower = 0, BrakeTorque = 0;  // the stock bars
    };

    std::vector<Cars> car;
    tolvan::Ref<tolvan::Text> LevelText, PerformancePrice;
    tolvan::Ref<tolvan::SceneObject> Buy, Fit, NotMoney;
    tolvan::Ref<tolvan::Slider> CarTorqueUI, CarHpUI, CarBrakeUI;
    int CategorySelected = 0;  // 0 engine, 1 turbo, 2 brake
    std::vector<tolvan::Sprite> CategoryImage;
    tolvan::Ref<tolvan::Image> CategoryImageUI, NextCategoryImageUI, PreviuosCategoryImageUI;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound, BuySound, NotMoneySound;
    std::vector<std::shared_ptr<tolvan::AudioClip>> FitSound;
    int FSTP = 0;
    tolvan::Ref<CarSelector> CarSelectorScript;
    int CarSelected = 0, PreviousCarSelected = 0;
    int EngineLevelSelected = 0, TurboLevelSelected = 0, BrakeLevelSelected = 0;
    int Money = 5000;  // the wallet as last read
    tolvan::Ref<tolvan::Text> MoneyText;
    tolvan::Ref<tolvan::Component> Blur;

    void Start() override;
    void Update() override;

    void Load();
    void NextCategory();
    void PreviousCategory();
    void NextLevel();
    void PreviousLevel();
    void BuyPerformance();
    void FitPerformance();
    void NotMoneyBack();

    int& ShownLevel();         // of the current category
    int LevelCount() const;    // of the current category for the current car
    // Price and bought state of the shown level; false when there is none.
    bool ShownLevelInfo(int& price, bool& bought) const;

private:
    Cars* Current();
    const Cars* Current() const;
    CarSelector::Cars* SelectorRecord();
    void ShowLevelText();
    void ShowCategoryImages();
    void StepCategory(int by);
    void StepLevel(int by);
};

}  // namespace Vrak

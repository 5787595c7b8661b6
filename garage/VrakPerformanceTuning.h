#pragma once
// The performance shop of the menu: buys and fits upgrade levels of eight parts (engine,
// turbo, clutch, brake, nitrous, chassis, suspension, tyres) for the car the menu shows.
// Level 0 of each part is stock and free; a bought level fits again at no cost. Fitting
// the engine, turbo, brake or tyres also recomputes one stat bar of the car's menu record.
#include <memory>
#include <string>
#include <vector>

#include "common/CarKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vrak {
class MenuManager;
class Localization;
}  // namespace Vrak

class VrakPerformanceTuning : public tolvan::Component {
public:
    struct Engine {
        int price = 0;
        float HP = 0;  // speed-bar bonus
        bool Bought = false;
    };
    struct Turbo {
        int price = 0;
        float NM = 0;  // acceleration-bar bonus
        bool Bought = false;
    };
    struct Brake {
        int price = 0;
        float BNM = 0;  // braking-bar bonus
        bool Bought = false;
    };
    struct N2O {
        int price = 0;
        bool Bought = false;
    };
    struct Clutch {
        int price = 0;
        bool Bought = false;
    };
    struct Chassis {
        int price = 0;
        bool Bought = false;
    };
    struct Suspension {
        int price = 0;
        bool Bought = false;
    };
    struct Tire {
        int price = 0;
        float Hand = 0;  // handling-bar bonus
        bool Bought = false;
    };
    struct Cars {
        std::string CarName;
        std::vector<Engine> CarEngine;
        std::vector<Turbo> CarTurbo;
        std::vector<Brake> CarBrake;
        std::vector<N2O> CarN2O;
        std::vector<Clutch> CarClutch;
        std::vector<Chassis> CarChassis;
        std::vector<Suspension> CarSuspension;
        std::vector<Tire> CarTire;
        float HorsePower = 0;
        float Torque = 0;
        float Handling = 0;
        float BrakeTorque = 0;
    };

    std::vector<Cars> car;
    tolvan::Ref<tolvan::Text> LevelText;
    tolvan::Ref<tolvan::Text> PerformancePrice;
    tolvan::Ref<tolvan::SceneObject> Buy, Fit;
    int CategorySelected = 0;
    std::vector<tolvan::Sprite> CategoryImage;
    tolvan::Ref<tolvan::Image> CategoryImageUI, NextCategoryImageUI, PreviuosCategoryImageUI;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound, BuySound, NotMoneySound;
    std::vector<std::shared_ptr<tolvan::AudioClip>> FitSound;
    int FSTP = 0;
    tolvan::Ref<Vrak::MenuManager> CarSelectorScript;
    int CarSelected = 0;
    int EngineLevelSelected = 0, TurboLevelSelected = 0, BrakeLevelSelected = 0, ClutchLevelSelected = 0,
        N2OLevelSelected = 0, ChassisLevelSelected = 0, SuspensionLevelSelcted = 0, TireLevelSelected = 0;
    int Money = 0;
    tolvan::Ref<tolvan::SceneObject> MainMenu, TuningMenu, CarStats;
    tolvan::Ref<tolvan::SceneObject> CarStatsPosition, CarStatsPositionPerformance;
    tolvan::Ref<tolvan::SceneObject> PerformanceTuning;
    bool Activate = false;
    bool AutoFit = true;
    tolvan::Ref<Vrak::Localization> LocalizationManager;

    void Start() override;

    void OpenPerformanceTuning();
    void ClosePerformanceTuning();
    void SetCarSelected(int carIndex);
    void NextCategory();
    void PreviousCategory();
    void NextLevel();
    void PreviousLevel();
    void BuyPerformance();
    void FitPerformance();
    void NotMoneyBack();
    void Load();
    void LoadPerformances();
    void UpdateStageText();
    void MoveCarStats();

    // The shown car's record; null for a car the shop has no levels for.
    Cars* CurrentCar();
    // Levels of the current category for the current car (0 without a record).
    int LevelCount() const;
    int& ShownLevel(Vrak::CarKeys::Upgrade part);
    int ShownLevel() const;  // of the current category
    // Price of the shown level of the current category; -1 when there is none.
    int ShownPrice() const;
    bool ShownBought() const;

    static void BindMethods(tolvan::MethodTable<VrakPerformanceTuning>& t) {
        t.Bind("OpenPerformanceTuning", &VrakPerformanceTuning::OpenPerformanceTuning);
        t.Bind("ClosePerformanceTuning", &VrakPerformanceTuning::ClosePerformanceTuning);
        t.Bind("SetCarSelected", &VrakPerformanceTuning::SetCarSelected);
        t.Bind("NextCategory", &VrakPerformanceTuning::NextCategory);
        t.Bind("PreviousCategory", &VrakPerformanceTuning::PreviousCategory);
        t.Bind("NextLevel", &VrakPerformanceTuning::NextLevel);
        t.Bind("PreviousLevel", &VrakPerformanceTuning::PreviousLevel);
        t.Bind("BuyPerformance", &VrakPerformanceTuning::BuyPerformance);
        t.Bind("FitPerformance", &VrakPerformanceTuning::FitPerformance);
        t.Bind("NotMoneyBack", &VrakPerformanceTuning::NotMoneyBack);
    }

private:
    void StepCategory(int by);  // moves the shown category `by` steps, wrapping
    void StepLevel(int by);     // moves the shown level `by` steps, wrapping
    void Play(const std::shared_ptr<tolvan::AudioClip>& clip);
    void ShowCategoryImages();
    void SetBoughtFlags(Cars& record);
};

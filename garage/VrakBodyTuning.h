#pragma once
// The body-kit shop of the menu: previews, buys and fits body parts of eight categories
// (front and rear bumpers, side skirts, hood, roof, spoiler, wheels, exhaust) on the car
// the menu shows. Part 0 of each category is stock and free. Browsing shows a part on the
// showroom model at once; only fitting stores it for the spawned car.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/CarKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vrak {
class MenuManager;
class Localization;
}  // namespace Vrak

class VrakBodyTuning : public tolvan::Component {
public:
    using PartList = std::vector<tolvan::Ref<tolvan::SceneObject>>;

    struct TuningCars {
        std::string CarName;
        std::vector<int> PartPrices;  // by part number, for bumpers, skirts and hoods
        int WheelPrice = 0;
        int SpoilerPrice = 0;
        std::vector<int> VariousPrice;  // 0 the exhaust, 1 the roof
        PartList FrontBumpers, RearBumpers, SideSkirts, Hoods, Roofs, spoilers, Exhaust;
        PartList WheelsFR, WheelsRR, WheelsFL, WheelsRL;
    };
    // Where the orbit camera looks from while a category is shown: yaw from the car's
    // front (degrees), pitch, distance.
    struct CategoryView {
        float yaw = 0, pitch = 12, distance = 7;
    };

    std::vector<TuningCars> TuningCar;
    tolvan::Ref<Vrak::MenuManager> CarSelectorScript;
    tolvan::Ref<Vrak::Localization> LocalizationManager;
    int TuningCarSelected = 0;
    int CategorySelected = 0;
    std::vector<tolvan::Sprite> CategoryImage;
    tolvan::Ref<tolvan::Image> CategoryImageUI, NextCategoryImageUI, PreviuosCategoryImageUI;
    int FrontBumperSelected = 0, RearBumperSelected = 0, SideSkirtSelected = 0, HoodSelected = 0, RoofSelected = 0,
        SpoilerSelected = 0, WheelSelected = 0, ExhaustSelected = 0;
    int Money = 0;
    tolvan::Ref<tolvan::Text> PartPrice;
    tolvan::Ref<tolvan::SceneObject> Buy, Fit;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound, BuySound, NotMoneySound;
    std::vector<std::shared_ptr<tolvan::AudioClip>> FitSound;
    int FSTP = 0;
    tolvan::Ref<tolvan::SceneObject> MainMenu, TuningMenu, BodyTuningMenu, CarStats;
    bool Activate = false;
    bool AutoFit = true;
    std::vector<CategoryView> CategoryViews;  // by category; empty leaves the camera alone

    void Start() override;

    void OpenBodyTuning();
    void CloseBodyTuning();
    void Back();
    void SetCarSelected(int car);
    void NextTuningCategory();
    void PreviousTuningCategory();
    void NextTuningPart();
    void PreviousTuningPart();
    void BuyPart();
    void SelectTuningPart();
    void NotMoneyBack();
    void Load();
    void ShowParts();
    void UpdateAllValues();

    TuningCars* CurrentCar();
    int& Shown(Vrak::CarKeys::BodyPart part);
    int Shown() const;  // of the current category
    // Parts of the current category for the current car (the front-right list for wheels).
    int PartCount() const;
    // Price of part k of the current category; -1 when the car's prices have no entry for it.
    int PriceOf(int k) const;

    static void BindMethods(tolvan::MethodTable<VrakBodyTuning>& t) {
        t.Bind("OpenBodyTuning", &VrakBodyTuning::OpenBodyTuning);
        t.Bind("CloseBodyTuning", &VrakBodyTuning::CloseBodyTuning);
        t.Bind("Back", &VrakBodyTuning::Back);
        t.Bind("SetCarSelected", &VrakBodyTuning::SetCarSelected);
        t.Bind("NextTuningCategory", &VrakBodyTuning::NextTuningCategory);
        t.Bind("PreviousTuningCategory", &VrakBodyTuning::PreviousTuningCategory);
        t.Bind("NextTuningPart", &VrakBodyTuning::NextTuningPart);
        t.Bind("PreviousTuningPart", &VrakBodyTuning::PreviousTuningPart);
        t.Bind("BuyPart", &VrakBodyTuning::BuyPart);
        t.Bind("SelectTuningPart", &VrakBodyTuning::SelectTuningPart);
        t.Bind("NotMoneyBack", &VrakBodyTuning::NotMoneyBack);
    }

private:
    void StepCategory(int by);  // moves the shown category `by` steps, wrapping
    void StepPart(int by);      // moves the shown part `by` steps, wrapping
    void Play(const std::shared_ptr<tolvan::AudioClip>& clip);
    void ShowCategoryImages();
    void FrameCategory();
    void ShowOne(PartList& list, int index);
};

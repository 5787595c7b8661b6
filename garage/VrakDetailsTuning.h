/*
 * Holds the per-car model data and the stance being edited for the car that CarSelected picks.
 * Setters change a field and, where it is visible, the model; Back and ApplyTuning make the fields
 * permanent, and Load brings the stored ones back. BindMethods exposes the menu actions by name,
 * and the float setters are not among them.
 */
#pragma once
// The stance editor of the menu: camber, track offsets, ride height and extra steering
// angle for the car the menu shows, previewed on its showroom model. The editor is bought
// once per car; after that the values are applied freely. The spawned car's stance loader
// reads what is stored here.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Vrak {
class MenuManager;
class Localization;
}  // namespace Vrak
class MobileSetBehaviuorVC;

class VrakDetailsTuning : public tolvan::Component {
public:
    // One showroom car. Its name goes into the settings keys, so changing it cuts the car off from
    // its stored stance and its unlock. The stock positions must match the model: the setters
    // write them back with the edit added, so a position left at zero puts the wheel near its
    // parent's origin.
    struct Cars {
        std::string name;
        tolvan::Ref<tolvan::SceneObject> WheelFL, WheelFR, WheelRL, WheelRR;
        tolvan::Ref<tolvan::SceneObject> Body;
        tolvan::Vec3 StockWheelFL{0, 0, 0}, StockWheelFR{0, 0, 0}, StockWheelRL{0, 0, 0}, StockWheelRR{0, 0, 0};
        tolvan::Vec3 StockBody{0, 0, 0};
        // Signs, 1 or -1, that fit an edit to the direction of the model's axes; 0 would cancel
        // the edit.
        int invertCamber = -1;
        int invertOffSett = 1;
        // Choose the local axis of the body that the height is added to. With none set, a height
        // change does not move the body.
        bool UpIsX = false, UpIsY = true, UpIsZ = false;
        // The wheels' own turn in the model, under the camber tilt; taken on first use.
        bool stockRotationsTaken = false;
        tolvan::Quat StockRotFL{1, 0, 0, 0}, StockRotFR{1, 0, 0, 0}, StockRotRL{1, 0, 0, 0}, StockRotRR{1, 0, 0, 0};
    };

    // The order must match the menu's vehicles, because Start takes CarSelected from vehicleIndex.
    std::vector<Cars> car;
    tolvan::Ref<Vrak::MenuManager> CarSelectorScript;
    tolvan::Ref<Vrak::Localization> LocalizationManager;
    tolvan::Ref<MobileSetBehaviuorVC> behaviour;
    int CarSelected = 0;
    int Price = 1000;
    // Scales the offset on the showroom model only; the stored offset is the unscaled value.
    float offsettmulty = 1.5f;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound;
    tolvan::Ref<tolvan::Slider> FrontCamberSlider, RearCamberSlider, FrontOffSetSlider, RearOffSetSlider, FrontHeighSlider,
        SteerAngleSlider, RearHeighSlider;
    tolvan::Ref<tolvan::Text> SteerAngleValueText;
    tolvan::Ref<tolvan::Text> PriceText;
    tolvan::Ref<tolvan::SceneObject> BuyButton, ApplyButton;
    float FrontCamber = 0, BackCamber = 0, FrontOffset = 0, BackOffset = 0, FrontHeight = 0, SteerAngle = 0;
    float BackHeight = 0;
    int behaviourValue = 0;
    tolvan::Ref<tolvan::SceneObject> MainMenu, TuningMenu, DetailsTuningMenu, CarStats;
    bool Activate = false;
    std::vector<tolvan::Ref<tolvan::SceneObject>> panels;
    int panelIndex = 0;

    void Start() override;

    void OpenBodyTuning();
    void CloseBodyTuning();
    void NextPanel();
    void SetCarSelected(int car);
    void SetFrontCamber(float v);
    void SetBackCamber(float v);
    void SetFrontOffSet(float v);
    void SetBackOffSet(float v);
    void SetFrontHeight(float v);
    void SetSteerAngle(float ang);
    void SetBackHeight(float v);
    void SelectBehavior(int index);
    void Back();
    void ApplyTuning();
    void ResetStace();
    void Load();
    void SetUIelementsValues();

    Cars* CurrentCar();
    // True only when the flag stored for the current car equals 1. Without a car it is false, so
    // the buy button and the price are shown.
    bool Unlocked();

    static void BindMethods(tolvan::MethodTable<VrakDetailsTuning>& t) {
        t.Bind("OpenBodyTuning", &VrakDetailsTuning::OpenBodyTuning);
        t.Bind("CloseBodyTuning", &VrakDetailsTuning::CloseBodyTuning);
        t.Bind("NextPanel", &VrakDetailsTuning::NextPanel);
        t.Bind("SetCarSelected", &VrakDetailsTuning::SetCarSelected);
        t.Bind("SelectBehavior", &VrakDetailsTuning::SelectBehavior);
        t.Bind("Back", &VrakDetailsTuning::Back);
        t.Bind("ApplyTuning", &VrakDetailsTuning::ApplyTuning);
        t.Bind("ResetStace", &VrakDetailsTuning::ResetStace);
    }

private:
    void Play();
    void Store();
    static void TakeStockRotations(Cars& r);
    void Camber(tolvan::Ref<tolvan::SceneObject>& left, tolvan::Ref<tolvan::SceneObject>& right, const tolvan::Quat& leftStock,
                const tolvan::Quat& rightStock, float camber);
};

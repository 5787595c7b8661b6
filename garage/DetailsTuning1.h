#pragma once
// The older garage's stance screen: camber, track offset and ride height for the
// selector's car, free of charge, stored under the same per-car keys as the current
// stance editor (without its snapping) plus "_BackHeight".
#include <memory>
#include <string>
#include <vector>

#include "garage/CarSelector.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/ui/Slider.h"

namespace Vrak {

class DetailsTuning1 : public tolvan::Component {
public:
    struct Cars {
        std::string name;
        tolvan::Ref<tolvan::SceneObject> WheelFL, WheelFR, WheelRL, WheelRR, Body, Tuning;
        tolvan::Vec3 StockWheelFL{0}, StockWheelFR{0}, StockWheelRL{0}, StockWheelRR{0}, StockBody{0}, StockTuning{0};
    };

    std::vector<Cars> car;
    tolvan::Ref<CarSelector> CarSelectorScript;
    int CarSelected = 0, PreviousCarSelected = 0;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound;
    bool UpIsX = false, UpIsY = true, UpIsZ = false;  // the height axis, for all cars
    tolvan::Ref<tolvan::Slider> FrontCamberSlider, RearCamberSlider, FrontOffSetSlider, RearOffSetSlider, FrontHeighSlider,
        RearHeighSlider;
    float FrontCamber = 0, BackCamber = 0, FrontOffset = 0, BackOffset = 0, FrontHeight = 0, BackHeight = 0;

    void Start() override;

    void Load();
    void SetFrontCamber(float Fcam);
    void SetBackCamber(float Bcam);
    void SetFrontOffSet(float Fset);
    void SetBackOffSet(float Bset);
    void SetFrontHeight(float Fhei);
    void SetBackHeight(float Bhei);
    void SetUIelementsValues();
    void SetCarSelected(int car);
    void Back();

private:
    Cars* Current();
};

}  // namespace Vrak

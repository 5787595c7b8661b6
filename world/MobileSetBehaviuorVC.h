#pragma once
// The handling preset selector of the menu: the driving behaviour stored per car
// (0 drift, 1 semi-arcade, 2 custom), shown on its chooser and put into the vehicle
// settings for the car the menu shows.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Dropdown.h"
#include "platform/vehicle/VehicleSettings.h"

class MobileSetBehaviuorVC : public tolvan::Component {
public:
    int SelectBehaviourIndex = 1;
    tolvan::Ref<tolvan::Dropdown> drop;
    int carSelected = 0;

    static std::string Key(int car) { return std::to_string(car) + "_MobileBehaviour"; }

    void Start() override { LoadBehaviour(); }
    void SetCarSelected(int car) {
        carSelected = car;
        LoadBehaviour();
    }
    // Reads the car's stored preset, applies it and shows it on the chooser.
    void LoadBehaviour() {
        SelectBehaviourIndex = tolvan::Settings::GetInt(Key(carSelected), 1);
        SetBehavior(SelectBehaviourIndex);
        if (drop) drop->SetValueWithoutNotify(SelectBehaviourIndex);
    }
    void SelectBehavior(int index) {
        tolvan::Settings::SetInt(Key(carSelected), index);
        SelectBehaviourIndex = index;
        SetBehavior(index);
    }
    // Any other value changes nothing.
    void SetBehavior(int index) {
        using B = tolvan::VehicleSettings::BehaviorType;
        auto& settings = tolvan::VehicleSettings::Instance();
        switch (index) {
            case 0: settings.behaviorType = B::Drift; break;
            case 1: settings.behaviorType = B::SemiArcade; break;
            case 2: settings.behaviorType = B::Custom; break;
            default: break;
        }
    }

    static void BindMethods(tolvan::MethodTable<MobileSetBehaviuorVC>& t) {
        t.Bind("SelectBehavior", &MobileSetBehaviuorVC::SelectBehavior);
        t.Bind("SetBehavior", &MobileSetBehaviuorVC::SetBehavior);
        t.Bind("SetCarSelected", &MobileSetBehaviuorVC::SetCarSelected);
    }
};

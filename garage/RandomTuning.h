#pragma once
// On an opponent or traffic car: shows one random part of each body-kit category and one
// random wheel set on its first frame. Stock (entry 0) can be drawn; there is no exhaust.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class RandomTuning : public tolvan::Component {
public:
    using PartList = std::vector<tolvan::Ref<tolvan::SceneObject>>;

    PartList FrontBumpers;
    PartList RearBumpers;
    PartList SideSkirts;
    PartList Hoods;
    PartList Roofs;
    PartList spoilers;
    PartList WheelFR;  // the four wheel lists run in parallel: entry i is wheel set i
    PartList WheelRR;
    PartList WheelFL;
    PartList WheelRL;
    int FrontBumperSelected = 0;
    int RearBumperSelected = 0;
    int SideSkirtSelected = 0;
    int HoodSelected = 0;
    int RoofSelected = 0;
    int SpoilerSelected = 0;
    int WheelSelected = 0;

    void Start() override;
    void UpdateTuning(int FrBump, int ReBump, int SiSk, int Ho, int Ro, int spo, int whe);
};

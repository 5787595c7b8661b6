#pragma once
// The random body kit of a networked traffic or opponent model, whose parts are grouped in
// records. Each client draws its own look; nothing is sent or stored.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class NetRandomTuning : public tolvan::Component {
public:
    using Part = tolvan::Ref<tolvan::SceneObject>;
    struct FrontBumperParts { Part FrontBumper; };
    struct RearBumperParts { Part RearBumper; };
    struct SideSkirtParts { Part SideSkirt; };
    struct HoodsParts { Part Hood; };
    struct RoofsParts { Part Roof; };
    struct SpoilersParts { Part Spoiler; };
    struct WheelsParts { Part WheelFR, WheelRR, WheelFL, WheelRL; };
    struct TuningCars {
        std::vector<FrontBumperParts> FrontBumpers;
        std::vector<RearBumperParts> RearBumpers;
        std::vector<SideSkirtParts> SideSkirts;
        std::vector<HoodsParts> Hoods;
        std::vector<RoofsParts> Roofs;
        std::vector<SpoilersParts> spoilers;
        std::vector<WheelsParts> Wheels;
    };

    TuningCars TuningCar;
    int FrontBumperSelected = 0;
    int RearBumperSelected = 0;
    int SideSkirtSelected = 0;
    int HoodSelected = 0;
    int RoofSelected = 0;
    int SpoilerSelected = 0;
    int WheelSelected = 0;

    void Start() override;
};

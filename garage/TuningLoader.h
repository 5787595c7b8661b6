#pragma once
// On every drivable car: the car's identity (its place in the menu's car list and its
// name), which the car's other loaders build their settings keys from, and the body-kit
// parts it shows. Offline it shows the stored parts itself; online the car's owner sends
// them to the room and every client shows what the owner sent.
#include <array>
#include <string>
#include <vector>

#include "common/CarKeys.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkView.h"

class TuningLoader : public tolvan::Component {
public:
    using PartList = std::vector<tolvan::Ref<tolvan::SceneObject>>;

    int CarNumber = 0;
    std::string CarName;
    PartList FrontBumpers;
    PartList RearBumpers;
    PartList SideSkirts;
    PartList Hoods;
    PartList Roofs;
    PartList spoilers;
    PartList WheelFR;
    PartList WheelRR;
    PartList WheelFL;
    PartList WheelRL;
    PartList Exhausts;
    int FrontBumperSelected = 0;
    int RearBumperSelected = 0;
    int SideSkirtSelected = 0;
    int HoodSelected = 0;
    int RoofSelected = 0;
    int SpoilerSelected = 0;
    int WheelSelected = 0;
    int ExhaustSelected = 0;
    bool IsMultiplayer = false;
    tolvan::Ref<tolvan::NetworkView> view;

    // Lowest part a special-event car may show, per category in the order of the keys.
    static constexpr std::array<int, Vrak::CarKeys::kBodyPartCount> kSpecialEventFloor{1, 1, 1, 0, 0, 2, 1, 1};

    void Start() override;

    void UpdateTuning(int FrBump, int ReBump, int SiSk, int Ho, int Ro, int spo, int whe, int ex);
    // The owner's choice as it arrives from the room; a message from anyone else is ignored.
    void UpdateTuningMultiplayer(int FrBump, int ReBump, int SiSk, int Ho, int Ro, int spo, int whe, int ex,
                                 const tolvan::MessageInfo& info);

    // The list of a category; for the wheels, the front-right list (the one that decides).
    const PartList& Parts(Vrak::CarKeys::BodyPart part) const;
    std::array<int, Vrak::CarKeys::kBodyPartCount> Selected() const;

    static void BindMethods(tolvan::MethodTable<TuningLoader>& t) {
        t.Bind("UpdateTuning", &TuningLoader::UpdateTuning);
        t.BindRemote("UpdateTuningMultiplayer", &TuningLoader::UpdateTuningMultiplayer);
    }

private:
    void DrawSpecialEvent();
    void ReadStored();
    // False, with a log line, when the index selects no entry of a list that has some.
    bool Show(PartList& list, int index, const char* category);
};

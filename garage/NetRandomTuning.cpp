/*
 * Draws one index for each group of body parts, then hides the group's parts and shows the drawn
 * one. The indices stay in the Selected fields, and the lists in TuningCar are only read.
 */
#include "garage/NetRandomTuning.h"

#include "garage/RandomLooks.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

namespace {

template <typename Record>
int Draw(Random& random, const std::vector<Record>& list) {
    // The upper bound is exclusive: a list of 4 gives 0 to 3.
    return random.Range(0, static_cast<int>(list.size()));
}

template <typename Record>
void ShowOnly(const std::vector<Record>& list, NetRandomTuning::Part Record::*part, int index) {
    // Everything is hidden before the choice is shown, so a part listed in two records still ends
    // up visible when either is chosen. An index outside the list leaves the whole group hidden.
    for (const Record& r : list)
        if (r.*part) (r.*part)->SetActive(false);
    if (Vrak::Looks::Holds(list, index))
        if (const auto& p = list[static_cast<size_t>(index)].*part) p->SetActive(true);
}

}  // namespace

void NetRandomTuning::Start() {
    Random& random = gameObject().world().random();
    const TuningCars& c = TuningCar;
    FrontBumperSelected = Draw(random, c.FrontBumpers);
    RearBumperSelected = Draw(random, c.RearBumpers);
    SideSkirtSelected = Draw(random, c.SideSkirts);
    HoodSelected = Draw(random, c.Hoods);
    RoofSelected = Draw(random, c.Roofs);
    SpoilerSelected = Draw(random, c.spoilers);
    WheelSelected = Draw(random, c.Wheels);

    ShowOnly(c.FrontBumpers, &FrontBumperParts::FrontBumper, FrontBumperSelected);
    ShowOnly(c.RearBumpers, &RearBumperParts::RearBumper, RearBumperSelected);
    ShowOnly(c.SideSkirts, &SideSkirtParts::SideSkirt, SideSkirtSelected);
    ShowOnly(c.Hoods, &HoodsParts::Hood, HoodSelected);
    ShowOnly(c.Roofs, &RoofsParts::Roof, RoofSelected);
    ShowOnly(c.spoilers, &SpoilersParts::Spoiler, SpoilerSelected);
    using W = WheelsParts;
    // A wheel record holds four corners that must come from the same set, so one index serves them
    // all. The sets are hidden first here too, since sets may share an object.
    for (Part W::*corner : {&W::WheelFL, &W::WheelFR, &W::WheelRL, &W::WheelRR})
        for (const W& set : c.Wheels)
            if (set.*corner) (set.*corner)->SetActive(false);
    if (Vrak::Looks::Holds(c.Wheels, WheelSelected)) {
        const W& set = c.Wheels[static_cast<size_t>(WheelSelected)];
        for (Part W::*corner : {&W::WheelFL, &W::WheelFR, &W::WheelRL, &W::WheelRR})
            if (set.*corner) (set.*corner)->SetActive(true);
    }
}

/*
 * Draws one index per part category and hands them all to UpdateTuning, which hides every entry of
 * a list before showing the chosen one. UpdateTuning draws nothing itself, so it can also be
 * called with fixed indices.
 */
#include "garage/RandomTuning.h"

#include "garage/RandomLooks.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

namespace {

void HideAll(const RandomTuning::PartList& parts) {
    for (const auto& p : parts)
        if (p) p->SetActive(false);
}

// A list shorter than the drawn index (a wheel list against the front-left one) shows nothing.
void Show(const RandomTuning::PartList& parts, int index) {
    if (Vrak::Looks::Holds(parts, index) && parts[static_cast<size_t>(index)])
        parts[static_cast<size_t>(index)]->SetActive(true);
}

// An index outside the list leaves the whole category hidden.
void ShowOnly(const RandomTuning::PartList& parts, int index) {
    HideAll(parts);
    Show(parts, index);
}

int Draw(Random& random, const RandomTuning::PartList& parts) { return random.Range(0, static_cast<int>(parts.size())); }

}  // namespace

void RandomTuning::Start() {
    Random& random = gameObject().world().random();
    FrontBumperSelected = Draw(random, FrontBumpers);
    RearBumperSelected = Draw(random, RearBumpers);
    SideSkirtSelected = Draw(random, SideSkirts);
    HoodSelected = Draw(random, Hoods);
    RoofSelected = Draw(random, Roofs);
    SpoilerSelected = Draw(random, spoilers);
    // The front-left list alone sets the range for all four wheels: with 6 sets there and 4 in the
    // rear lists, a draw of 5 shows no rear wheels.
    WheelSelected = Draw(random, WheelFL);
    UpdateTuning(FrontBumperSelected, RearBumperSelected, SideSkirtSelected, HoodSelected, RoofSelected,
                 SpoilerSelected, WheelSelected);
}

void RandomTuning::UpdateTuning(int FrBump, int ReBump, int SiSk, int Ho, int Ro, int spo, int whe) {
    ShowOnly(FrontBumpers, FrBump);
    ShowOnly(RearBumpers, ReBump);
    ShowOnly(SideSkirts, SiSk);
    ShowOnly(Hoods, Ho);
    ShowOnly(Roofs, Ro);
    ShowOnly(spoilers, spo);
    // All four lists are hidden before any wheel is shown, so an object that stands in two lists
    // is not hidden again.
    for (const PartList* wheels : {&WheelFR, &WheelFL, &WheelRR, &WheelRL}) HideAll(*wheels);
    for (const PartList* wheels : {&WheelFR, &WheelFL, &WheelRR, &WheelRL}) Show(*wheels, whe);
}

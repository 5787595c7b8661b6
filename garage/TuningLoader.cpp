/*
 * Chooses the parts a spawned car wears and switches their objects on. Start takes the indices
 * from a special-event draw or from the settings, then either applies them directly or, online,
 * has the car's owner send them to the room. Both ways end in UpdateTuning, which checks the
 * indices against this car's lists before hiding anything.
 */
#include "garage/TuningLoader.h"

#include "common/Keys.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;
using Vrak::CarKeys::BodyPart;

namespace {
// Same order as BodyPart; UpdateTuning picks the names by number, for log messages only.
constexpr const char* kCategoryNames[] = {"front bumper", "rear bumper", "side skirt", "hood",
                                          "roof",         "spoiler",     "wheel set",  "exhaust"};

// Tells whether a message may change this car: the sender must be the actor that owns its view.
bool FromOwner(const NetworkView* view, const MessageInfo& info) {
    // A call made here rather than by the room, or a car that has no view offline.
    if (info.senderActor == 0 || !view) return true;
    return view->ownerActor() == info.senderActor;
}
}  // namespace

// The wheels are represented by the front right list alone, so its length sets the range of the
// special-event draw. UpdateTuning checks the other corners itself.
const TuningLoader::PartList& TuningLoader::Parts(BodyPart part) const {
    switch (part) {
        case BodyPart::FrontBumper: return FrontBumpers;
        case BodyPart::RearBumper: return RearBumpers;
        case BodyPart::SideSkirt: return SideSkirts;
        case BodyPart::Hood: return Hoods;
        case BodyPart::Roof: return Roofs;
        case BodyPart::Spoiler: return spoilers;
        case BodyPart::Wheels: return WheelFR;
        case BodyPart::Exhaust: break;
    }
    return Exhausts;
}

std::array<int, Vrak::CarKeys::kBodyPartCount> TuningLoader::Selected() const {
    return {FrontBumperSelected, RearBumperSelected, SideSkirtSelected, HoodSelected,
            RoofSelected,        SpoilerSelected,    WheelSelected,     ExhaustSelected};
}

void TuningLoader::Start() {
    if (Vrak::Keys::Get(Vrak::Keys::kSER) == 1) DrawSpecialEvent();
    else ReadStored();
    // Only ever switches the flag on; a value of true set beforehand survives a key that says
    // otherwise.
    if (Vrak::Keys::Get(Vrak::Keys::kMultiplayer) == 1) IsMultiplayer = true;
    if (!IsMultiplayer) {
        UpdateTuning(FrontBumperSelected, RearBumperSelected, SideSkirtSelected, HoodSelected, RoofSelected,
                     SpoilerSelected, WheelSelected, ExhaustSelected);
        return;
    }
    view = GetComponent<NetworkView>();
    if (!view) {
        Log::Warningf("Car \"{}\" has no network view online: its parts are shown here only", name());
        UpdateTuning(FrontBumperSelected, RearBumperSelected, SideSkirtSelected, HoodSelected, RoofSelected,
                     SpoilerSelected, WheelSelected, ExhaustSelected);
        return;
    }
    // A copy of another player's car may have drawn its own random parts above, but they are not
    // applied. Only the owner's draw is sent, so players see the same car.
    if (!view->IsMine()) return;  // the owner's message sets the parts
    view->RPC("UpdateTuningMultiplayer", RpcTarget::AllBuffered, FrontBumperSelected, RearBumperSelected, SideSkirtSelected,
              HoodSelected, RoofSelected, SpoilerSelected, WheelSelected, ExhaustSelected);
}

void TuningLoader::DrawSpecialEvent() {
    // The order must follow BodyPart, because k selects both the field and the part list.
    int* fields[] = {&FrontBumperSelected, &RearBumperSelected, &SideSkirtSelected, &HoodSelected,
                     &RoofSelected,        &SpoilerSelected,    &WheelSelected,     &ExhaustSelected};
    Random& random = gameObject().world().random();
    for (int k = 0; k < Vrak::CarKeys::kBodyPartCount; ++k) {
        const int count = static_cast<int>(Parts(static_cast<BodyPart>(k)).size());
        const int floor = kSpecialEventFloor[static_cast<size_t>(k)];
        // A list too short for the draw shows its last part (0 when it has none).
        *fields[k] = count > floor ? random.Range(floor, count) : std::max(0, count - 1);
    }
}

void TuningLoader::ReadStored() {
    int* fields[] = {&FrontBumperSelected, &RearBumperSelected, &SideSkirtSelected, &HoodSelected,
                     &RoofSelected,        &SpoilerSelected,    &WheelSelected,     &ExhaustSelected};
    // The indices are not checked here; one that no longer fits the car is caught when
    // UpdateTuning applies it.
    for (int k = 0; k < Vrak::CarKeys::kBodyPartCount; ++k)
        *fields[k] = Settings::GetInt(Vrak::CarKeys::FittedPart(CarNumber, static_cast<BodyPart>(k)), 0);
}

// An empty list counts as success, since the car simply has no such part. A bad index returns
// before anything is hidden, so the present part stays on. An empty entry at a valid index hides
// the others and shows nothing.
bool TuningLoader::Show(PartList& list, int index, const char* category) {
    if (list.empty()) return true;
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Warningf("Car \"{}\": {} {} is not one of its {}; that part stays as it is", CarName, category, index,
                      list.size());
        return false;
    }
    for (auto& part : list)
        if (part) part->SetActive(false);
    if (list[static_cast<size_t>(index)]) list[static_cast<size_t>(index)]->SetActive(true);
    return true;
}

// Applies each category on its own, so one bad index does not hold back the rest. The Selected
// fields are not updated, so on another player's car they need not match what is shown.
void TuningLoader::UpdateTuning(int FrBump, int ReBump, int SiSk, int Ho, int Ro, int spo, int whe, int ex) {
    Show(FrontBumpers, FrBump, kCategoryNames[0]);
    Show(RearBumpers, ReBump, kCategoryNames[1]);
    Show(SideSkirts, SiSk, kCategoryNames[2]);
    Show(Hoods, Ho, kCategoryNames[3]);
    Show(Roofs, Ro, kCategoryNames[4]);
    Show(spoilers, spo, kCategoryNames[5]);
    // One index for all four corners: each corner's list must hold it, or no wheel changes.
    if (!WheelFR.empty()) {
        bool fits = true;
        // If the front lists hold six wheels and a rear one four, index 4 is refused for the whole
        // car, which avoids mixed sets. A corner with an empty list is left out of the check.
        for (PartList* corner : {&WheelFR, &WheelFL, &WheelRR, &WheelRL})
            if (!corner->empty() && (whe < 0 || whe >= static_cast<int>(corner->size()))) fits = false;
        if (!fits) {
            Log::Warningf("Car \"{}\": wheel set {} is missing at a corner; the wheels stay as they are", CarName, whe);
        } else {
            // Hiding finishes at every corner before any wheel is shown, so an object listed at
            // two corners still ends up visible.
            for (PartList* corner : {&WheelFR, &WheelFL, &WheelRR, &WheelRL})
                for (auto& part : *corner)
                    if (part) part->SetActive(false);
            for (PartList* corner : {&WheelFR, &WheelFL, &WheelRR, &WheelRL})
                if (!corner->empty() && (*corner)[static_cast<size_t>(whe)]) (*corner)[static_cast<size_t>(whe)]->SetActive(true);
        }
    }
    Show(Exhausts, ex, kCategoryNames[7]);
}

void TuningLoader::UpdateTuningMultiplayer(int FrBump, int ReBump, int SiSk, int Ho, int Ro, int spo, int whe, int ex,
                                           const MessageInfo& info) {
    // Start fills view only online, so a call that comes before that looks the component up
    // itself.
    if (!FromOwner(view ? view.get() : GetComponent<NetworkView>(), info)) {
        Log::Warningf("Ignored \"UpdateTuningMultiplayer\" from player {}: car \"{}\" is not theirs", info.senderActor,
                      name());
        return;
    }
    UpdateTuning(FrBump, ReBump, SiSk, Ho, Ro, spo, whe, ex);
}

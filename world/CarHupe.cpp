/*
 * Reads a car's stored horn and pitch after a short delay, puts them on the audio source, and
 * plays that source while the controller's horn flag is up. Offline, DoStart applies the pair
 * directly; online, the owning copy sends it through a buffered call that arrives in UpdateHupeMP.
 * Both ways end in UpdateHupe, which checks the pair before writing it, so clips must be filled by
 * then.
 */
#include "world/CarHupe.h"

#include <cmath>

#include "common/CarKeys.h"
#include "garage/TuningLoader.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/NetworkView.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"

using namespace tolvan;

namespace {
constexpr float kStartDelay = 2;  // the car's loaders settle first
}

const std::vector<std::string>& CarHupe::HornClipNames() {
    static const std::vector<std::string> names{"Horn0", "Horn1", "Horn2", "Horn3", "Horn4", "Horn5"};
    return names;
}

std::vector<std::shared_ptr<AudioClip>> CarHupe::HornClips() {
    static std::vector<std::shared_ptr<AudioClip>> loaded;
    if (loaded.empty())
        for (const std::string& name : HornClipNames()) loaded.push_back(AudioClip::Load(name));
    return loaded;
}

void CarHupe::Start() { Invoke("DoStart", kStartDelay); }

void CarHupe::DoStart() {
    // The number comes first, because both reads below are made for this car number; without a
    // TuningLoader the number already in the field is used.
    if (const auto* tuning = GetComponent<TuningLoader>()) carNumber = tuning->CarNumber;
    if (!Controller) Controller = GetComponent<VehicleController>();
    if (!Source) Source = GetComponent<AudioSource>();
    Hupe = Vrak::CarKeys::Read(carNumber, Vrak::CarKeys::kHupe, false);
    Pitch = Vrak::CarKeys::Read(carNumber, Vrak::CarKeys::kHupePitch, false);
    if (Settings::GetInt("Multiplayer", 0) != 1) {
        UpdateHupe(Hupe, Pitch);
        return;
    }
    IsMultiplayer = true;
    if (!view) view = GetComponent<NetworkView>();
    // Every copy plays the owner's horn, so only the owner tells the room; late joiners get it from the buffer.
    if (NetworkView* v = view.get(); v && v->IsMine()) v->RPC("UpdateHupeMP", RpcTarget::AllBuffered, Hupe, Pitch);
}

// The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
// With six clips, 5 passes and 6 is refused.
bool CarHupe::Usable(int hu, float pi) const {
    if (hu < 0 || static_cast<size_t>(hu) >= clips.size()) {
        Log::Warningf("Car \"{}\": horn {} is not among its {} horns; the horn is left as it is", name(), hu, clips.size());
        return false;
    }
    // NaN compares false against both bounds, so only the isfinite test stops it.
    if (!std::isfinite(pi) || pi < kMinPitch || pi > kMaxPitch) {
        Log::Warningf("Car \"{}\": horn pitch {} is outside {} to {}; the horn is left as it is", name(), pi, kMinPitch, kMaxPitch);
        return false;
    }
    return true;
}

void CarHupe::UpdateHupe(int hu, float pi) {
    if (!Usable(hu, pi)) return;
    Hupe = hu;
    Pitch = pi;
    if (AudioSource* s = Source.get()) {
        s->clip = clips[static_cast<size_t>(hu)];
        s->pitch = pi;
    }
}

void CarHupe::UpdateHupeMP(int hu, float pi, const MessageInfo& info) {
    // The view is looked up when the field is still empty, since a call can arrive before DoStart
    // has filled it.
    const NetworkView* carView = view ? view.get() : GetComponent<NetworkView>();
    if (info.senderActor != 0 && carView && carView->ownerActor() != info.senderActor) {
        Log::Warningf("Ignored \"UpdateHupeMP\" from player {}: car \"{}\" is not theirs", info.senderActor, name());
        return;
    }
    UpdateHupe(hu, pi);
}

void CarHupe::Update() {
    const VehicleController* car = Controller.get();
    UseHupe = car && car->hornInput;
    // A held or repeated press lets a sounding horn finish rather than restart it.
    if (UseHupe)
        if (AudioSource* s = Source.get(); s && s->clip && !s->isPlaying()) s->Play();
}

#pragma once
// The car's horn: the clip and pitch the paint shop stored for the car, shared with the
// other players of the room, sounded when the driver raises the controller's horn flag.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class NetworkView;
class VehicleController;
}

class CarHupe : public tolvan::Component {
public:
    // The horns every car carries, in the paint shop's order.
    static const std::vector<std::string>& HornClipNames();
    static std::vector<std::shared_ptr<tolvan::AudioClip>> HornClips();
    // A pitch outside these bounds sounds like a fault rather than a horn.
    static constexpr float kMinPitch = 0.5f, kMaxPitch = 2.0f;

    int carNumber = 0;
    tolvan::Ref<tolvan::VehicleController> Controller;
    int Hupe = 0;
    float Pitch = 1;
    tolvan::Ref<tolvan::AudioSource> Source;
    std::vector<std::shared_ptr<tolvan::AudioClip>> clips;
    bool UseHupe = false;
    bool IsMultiplayer = false;
    tolvan::Ref<tolvan::NetworkView> view;

    void Start() override;
    void Update() override;

    void DoStart();
    void UpdateHupe(int hu, float pi);
    void UpdateHupeMP(int hu, float pi, const tolvan::MessageInfo& info);

    static void BindMethods(tolvan::MethodTable<CarHupe>& t) {
        t.Bind("DoStart", &CarHupe::DoStart);
        t.Bind("UpdateHupe", &CarHupe::UpdateHupe);
        t.BindRemote("UpdateHupeMP", &CarHupe::UpdateHupeMP);
    }

private:
    bool Usable(int hu, float pi) const;
};

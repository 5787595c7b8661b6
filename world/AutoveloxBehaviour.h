#pragma once
// A speed camera, or with IsAutovelox off a drift gate: a trigger that pays the local
// player's car for passing fast (drifting, for a gate), in three speed bands, through the
// scene's award service: money always, reputation too online.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class AudioClip;
class AudioSource;
class Collider;
class VehicleController;
}  // namespace tolvan
namespace Vrak {
class ReputationManager;
}

class AutoveloxBehaviour : public tolvan::Component {
public:
    bool IsAutovelox = true;
    tolvan::Ref<tolvan::AudioSource> source;
    std::shared_ptr<tolvan::AudioClip> clip;
    tolvan::Ref<Vrak::ReputationManager> repManager;
    bool IsMP = false;
    int Speed1 = 100, Speed2 = 200, Speed3 = 300;
    int rep1 = 25, rep2 = 50, rep3 = 100;
    int Money1 = 500, Money2 = 1000, Money3 = 2000;

    void Start() override;
    void OnTriggerEnter(tolvan::Collider& other) override;
    void OnTriggerExit(tolvan::Collider& other) override;

    // The band (1, 2, 3) of a speed, 0 below the first.
    int Band(float speed) const;

private:
    tolvan::Routine ReadMode();
    void Pay(int band, bool online);
    // Colliders of each car now inside: a car pays once as its first collider enters and
    // again only after all have left.
    struct Inside {
        tolvan::Ref<tolvan::VehicleController> car;
        int colliders = 0;
    };
    std::vector<Inside> inside_;
    Inside* Find(tolvan::VehicleController& car);
};

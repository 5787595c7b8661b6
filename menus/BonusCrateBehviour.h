#pragma once
// A crate in free roam: the player's own car driving into it is paid money and, online,
// reputation through the award service; the crate then plays its clip and goes. Online,
// other players' cars take nothing from this client's copy.
#include <memory>

#include "common/Platform.h"
#include "menus/ReputationManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace Vrak {

class BonusCrateBehviour : public Component {
public:
    Ref<AudioSource> source;
    std::shared_ptr<AudioClip> clip;
    Ref<ReputationManager> repManager;
    bool IsMP = false;
    int MoneyToAdd = 1000;
    int repToAdd = 25;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void Entered(SceneObject& other);
    void playSound();
    void DestroyCrate();

    bool taken() const { return taken_; }

private:
    bool taken_ = false;  // set on the first pay: a car with several colliders is paid once
    bool reportedNoService_ = false;
};

}  // namespace Vrak

#pragma once
// A spinning pick-up in a world scene: driving into it shows a prompt, and a click or tap
// while inside collects it and counts it under "NumCollected". The count starts again at
// every load of a scene that holds one. Online, other players' cars do not count.
#include <memory>
#include <string>

#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"

namespace Vrak {

class CollectibleObject : public Component {
public:
    Ref<SceneObject> Collectible;
    int ObjCollected = 0;
    Ref<SceneObject> Text;       // the prompt
    Ref<tolvan::Text> Count;
    std::string MapIndicator;    // template of the map marker; none when empty
    Ref<AudioSource> SoundSource;
    std::shared_ptr<AudioClip> PickUpS;   // on entering
    std::shared_ptr<AudioClip> PickEdUpS; // on collecting

    static constexpr const char* kNumCollected = "NumCollected";
    static constexpr const char* kPlayerTag = "Player";

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void Entered(SceneObject& other);
    void Stayed(SceneObject& other);
    void Left(SceneObject& other);
    void PickUp();

    bool collected() const { return collected_; }

private:
    static bool PointerWentDown();
    static bool IsOwnPlayer(SceneObject& other);
    int inside_ = 0;         // player colliders inside
    bool clickPending_ = false;  // a click seen in a frame whose physics steps had passed
    bool collected_ = false;
};

}  // namespace Vrak

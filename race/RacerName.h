#pragma once
// The floating name tag over another player's car, with its reputation badge; its
// close-range parts show only between 4 and 25 m from the local player.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

namespace Vrak {

class RacerName : public Component {
public:
    Ref<SceneObject> target;  // the car it labels
    Ref<TextMesh> racerName;
    std::vector<Ref<SceneObject>> MP;  // shown at close range only
    Vec3 positionOffset{0, 1.5f, 0.5f};
    Ref<SceneObject> RepObj;  // the badge, with a mesh renderer
    std::vector<std::shared_ptr<Texture>> reps;  // 9 badge pictures, lowest reputation first
    Ref<SceneObject> player;  // the local car, or the player camera while there is none
    int reputationBand = 3;   // the badge shown, 0 (lowest) to 8
    std::string shownName;

    void Start() override;

    // Rides on the target from now on, turned with it, showing the name.
    void Initialize(const std::string& name);
    void EnableReputation(int rep);
    void UpdateDisplay();

    // The badge of a reputation: 0 below -6000 up to 8 from 100000; the leaderboard uses it too.
    static int ReputationBand(int rep);

    static void BindMethods(MethodTable<RacerName>& t) { t.Bind("UpdateDisplay", &RacerName::UpdateDisplay); }
};

}  // namespace Vrak

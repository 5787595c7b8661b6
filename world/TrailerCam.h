#pragma once
// The trailer-recording camera switcher: T swaps the normal cameras and HUD (`standard`) for
// the trailer cameras, C steps through them. C shows the camera at the current index and
// then advances it, so each press shows the one the press before chose. With `Pivot` the
// object follows the first car's local pose, carrying a camera along.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

class TrailerCam : public tolvan::Component {
public:
    std::vector<tolvan::Ref<tolvan::SceneObject>> standard;  // the normal cameras and HUD
    std::vector<tolvan::Ref<tolvan::SceneObject>> trailer;   // the trailer cameras
    int index = 0;
    bool trailerOn = false;  // the trailer switch
    bool Pivot = false;
    tolvan::Ref<tolvan::SceneObject> PlayerCar;

    void Update() override;
    // The trailer camera shown now; -1 with the switch off.
    int shown() const { return shown_; }

private:
    int shown_ = -1;
};

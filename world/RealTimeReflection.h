#pragma once
// The scene's live reflection: a camera draws all six faces of a cubemap at the start and
// then one face a frame, and the cubemap is what every shiny surface of the scene mirrors.
#include <memory>

#include "platform/engine/Component.h"

namespace tolvan {
class Camera;
class Cubemap;
}

class RealTimeReflection : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Camera> cam;  // the own object's when not set
    std::shared_ptr<tolvan::Cubemap> LQmap, HQmap;
    std::shared_ptr<tolvan::Cubemap> map;  // the one in use

    // The face drawn at this frame count: each is renewed every six frames.
    static int FaceAt(int frameCount);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

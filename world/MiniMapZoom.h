#pragma once
// The minimap's zoom button: the first tap widens the minimap camera's view and reach by
// 1.2, the next one restores them, and so on.
#include "platform/engine/Component.h"
#include "platform/render/Camera.h"

class MiniMapZoom : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Camera> cam;  // the minimap camera
    bool ZoomIn = false;

    void Tap() {
        const bool was = ZoomIn;
        ZoomIn = !ZoomIn;
        if (!cam) return;
        const float factor = was ? 1 / 1.2f : 1.2f;
        cam->fieldOfView *= factor;
        cam->farClipPlane *= factor;
    }

    static void BindMethods(tolvan::MethodTable<MiniMapZoom>& t) { t.Bind("Tap", &MiniMapZoom::Tap); }
};

#pragma once
// The pointer's picture: one for the scene, one over this object's collider and one over
// the interface, each pointing from its corner.
#include <memory>

#include "common/Platform.h"
#include "platform/input/Cursor.h"
#include "platform/physics/MouseHover.h"
#include "platform/render/Texture2D.h"

namespace Vrak {

class CursorScript : public Component, public MouseOverHandler {
public:
    std::shared_ptr<Texture2D> Default, Over, OverUI;

    void Awake() override { World::Current().System<MouseHover>(); }
    void Start() override { Show(Default); }
    void OnMouseOver() override { Show(Over); }
    void OnMouseExit() override { Show(Default); }
    void OnUIEnter() { Show(OverUI); }
    void OnUIExit() { Show(Default); }
    // A picture set over this object would otherwise outlive its scene.
    void OnDestroy() override { Show(Default); }

private:
    static void Show(const std::shared_ptr<Texture2D>& picture) { Cursor::SetCursor(picture, {0, 0}, CursorMode::Auto); }
};

}  // namespace Vrak

/*
 * Copies the main camera's rotation every frame, and holds still without one.
 */
#include "world/BilboardRender.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

using namespace tolvan;

void BilboardRender::Update() {
    if (const Camera* main = Camera::main()) transform().SetRotation(main->transform().rotation());
}

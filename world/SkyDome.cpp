/*
 * Copies the main camera's position each frame, leaving rotation alone; without a main camera it
 * stays put.
 */
#include "world/SkyDome.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

using namespace tolvan;

void SkyDome::LateUpdate() {
    if (const Camera* main = Camera::main()) transform().SetPosition(main->transform().position());
}

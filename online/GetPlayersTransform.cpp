/*
 * Lists the "Player" objects anew every frame and, in the frame the key goes down, puts those this
 * client owns at one point.
 */
#include "online/GetPlayersTransform.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Rigidbody.h"

using namespace tolvan;

void GetPlayersTransform::Update() {
    Players.clear();
    for (SceneObject* o : gameObject().world().FindGameObjectsWithTag("Player")) Players.emplace_back(o);
    if (!Input::GetKeyDown(code)) return;
    int moved = 0;
    for (const auto& p : Players) {
        if (!p) continue;
        // A car without a network view counts as this client's own, so the key works offline too.
        if (const auto* view = p->GetComponent<NetworkView>(); view && !view->IsMine()) continue;
        if (auto* body = p->GetComponent<Rigidbody>()) {
            body->SetPosition(Position1);
            // Both velocities are cleared, or the car would leave the point with the motion it had
            // before.
            body->SetVelocity(Vec3(0));
            body->SetAngularVelocity(Vec3(0));
        }
        p->transform().SetPosition(Position1);
        ++moved;
    }
    Log::Infof("Gathered {} car(s) at ({:.0f}, {:.0f}, {:.0f})", moved, Position1.x, Position1.y, Position1.z);
}

#pragma once
// Puts a car that has fallen off the world back on the road: onto its progress marker in
// a race, onto a fixed point of the city in free roam. Checks every 2 s.
#include "common/Platform.h"
#include "platform/physics/Rigidbody.h"

namespace Vrak {

class Statistics;

class AutoRespawn : public Component {
public:
    Ref<Rigidbody> rigid;
    Ref<Statistics> _stat;
    bool IsFreeRoam = false;

    void Start() override;
    void CheckRespawn();

    static void BindMethods(MethodTable<AutoRespawn>& t) { t.Bind("CheckRespawn", &AutoRespawn::CheckRespawn); }

private:
    bool reportedNoMarker_ = false;
};

}  // namespace Vrak

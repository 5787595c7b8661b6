#pragma once
// The yard's speed read-out: the SmartCarController car's speed as "45 Km/h".
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class Text;
}
class SmartCarController;

class UIdashboard : public tolvan::Component {
public:
    tolvan::Ref<SmartCarController> controller;
    tolvan::Ref<tolvan::Text> speed;

    void Update() override;
    static std::string ReadOut(float speed);
};

#pragma once
// Random paint on listed materials themselves: every object that uses one changes alike.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"

class AiCarMaterial : public tolvan::Component {
public:
    std::vector<std::shared_ptr<tolvan::Material>> materials;

    void Start() override;
};

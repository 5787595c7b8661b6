#pragma once
// The showroom's background car: one of a list, in one of its paints. The paint goes on
// the car's body material itself.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

class RandomBackgroundCar : public tolvan::Component {
public:
    struct Car {
        tolvan::Ref<tolvan::SceneObject> car;
        std::vector<std::shared_ptr<tolvan::Texture>> paints;
        std::shared_ptr<tolvan::Material> BodyMaterial;
    };

    std::vector<Car> Cars;
    int index = 0;
    int PaintIndex = 0;

    void Start() override;
};

#pragma once
// A texture that shows another picture during the hour from 19:00, decided once a second
// after its scene starts.
#include <memory>

#include "common/Platform.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace Vrak {

class _Egg : public Component {
public:
    std::shared_ptr<Material> mat;
    std::shared_ptr<Texture> tex;     // from 19:00 to 19:59
    std::shared_ptr<Texture> texDef;  // the rest of the day

    // The local clock's hour, 0 to 23; tests put their own clock here.
    static int (*LocalHour)();
    static constexpr int kEasterHour = 19;

    void Start() override;
    Routine Easter();
};

}  // namespace Vrak

#include "race/RacerName.h"

#include "platform/render/MeshRenderer.h"

namespace Vrak {

namespace {
constexpr float kNearest = 4;   // metres
constexpr float kFarthest = 25;
constexpr int kBandStarts[] = {-6000, -1500, 0, 1500, 6000, 20000, 50000, 100000};
}  // namespace

void RacerName::Start() {
    if (Settings::GetInt("RacerName", 1) == 0) {
        Destroy(gameObject());
        return;
    }
    InvokeRepeating("UpdateDisplay", 1, 1);
}

void RacerName::UpdateDisplay() {
    if (!player) return;
    const float d = Distance(transform().position(), player->transform().position());
    const bool near = d >= kNearest && d <= kFarthest;
    for (auto& part : MP)
        if (part) part->SetActive(near);
}

void RacerName::Initialize(const std::string& name) {
    if (target) {
        Transform& car = target->transform();
        // From the car's world position, so a car nested under another object gets its tag too.
        transform().SetPosition(car.position() + positionOffset);
        const Vec3 own = transform().eulerAngles();
        transform().SetEulerAngles({own.x, car.eulerAngles().y, own.z});
        transform().SetParent(&car, true);
    }
    shownName = name;
    if (racerName) racerName->text = name;
}

int RacerName::ReputationBand(int rep) {
    int band = 0;
    for (int start : kBandStarts)
        if (rep >= start) ++band;
    return band;
}

void RacerName::EnableReputation(int rep) {
    reputationBand = ReputationBand(rep);
    if (!RepObj || reputationBand >= static_cast<int>(reps.size())) return;
    if (auto* badge = RepObj->GetComponent<MeshRenderer>())
        if (auto material = badge->material()) material->SetTexture("_MainTex", reps[reputationBand]);
}

}  // namespace Vrak

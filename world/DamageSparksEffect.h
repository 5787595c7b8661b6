#pragma once
// Sparks from a car body scraping something: from Medium "particles" on, one spark at the
// first contact of each step (at High one at every contact), flying off along the body's
// velocity. A body sends a burst at most every kSparkInterval, so a long scrape stays cheap.
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class Rigidbody;
struct Collision;
}  // namespace tolvan

class DamageSparksEffect : public tolvan::Component {
public:
    static constexpr float kMinRelativeSpeed = 2;   // slower rubbing throws nothing
    static constexpr float kSparkInterval = 0.05f;  // seconds between bursts of one body

    std::string Sparks;  // template path of one spark
    tolvan::Ref<tolvan::Rigidbody> rigid;  // the own body when not set
    bool ExpensiveEffect = false;

    void Start() override;
    void OnCollisionEnter(const tolvan::Collision& collision) override { Scrape(collision); }
    void OnCollisionStay(const tolvan::Collision& collision) override { Scrape(collision); }

private:
    void Scrape(const tolvan::Collision& collision);
    float lastBurst_ = -1e9f;
    uint64_t sparks_ = 0;
};

/*
 * Brings a car's stored stance to its wheels by two routes that meet in Apply. Start reads the
 * values under the car's name and scales height and offsets; offline, or online without a network
 * view, it passes them straight to SetTuningSP. Online the owner's copy sends them as SetTuningMP,
 * which checks the sender and the numbers first. Apply adds to wheel positions and the steering
 * angle instead of replacing them, so applied_ lets it through once per component.
 */
#include "garage/DetailsLoader.h"

#include <algorithm>
#include <cmath>

#include "common/CarKeys.h"
#include "common/Keys.h"
#include "garage/TuningLoader.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;
namespace CarKeys = Vrak::CarKeys;

void DetailsLoader::Start() {
    if (const auto* identity = GetComponent<TuningLoader>()) CarName = identity->CarName;
    else Log::Warningf("Car \"{}\" has no car identity: the stance of \"{}\" is read", name(), CarName);
    if (!CarController) CarController = GetComponent<VehicleController>();
    // A value that was never stored reads as 0, which means no shift and no camber.
    auto stored = [&](std::string_view suffix) { return Settings::GetFloat(CarKeys::ForCar(CarName, suffix), 0.0f); };
    dFrontCamber = stored(CarKeys::kFrontCamber);
    dRearCamber = stored(CarKeys::kBackCamber);
    // Scaling happens before sending, so messages carry scaled units: a stored height of 0.1
    // travels as 0.2, a stored offset of 0.02 as 0.1.
    dFrontHeight = kHeightScale * stored(CarKeys::kFrontHeight);
    dFrontOffSet = kOffsetScale * stored(CarKeys::kFrontOffset);
    dBackOffSet = kOffsetScale * stored(CarKeys::kBackOffset);
    dSteerAngle = stored(CarKeys::kSteerAngle);
    // The key can only switch the flag on; one already set on the component stays set.
    if (Vrak::Keys::Get(Vrak::Keys::kMultiplayer) == 1) IsMultiplayer = true;
    if (!IsMultiplayer) {
        SetTuningSP(dFrontCamber, dRearCamber, dFrontHeight, dBackOffSet, dFrontOffSet, dSteerAngle);
        return;
    }
    if (!view) view = GetComponent<NetworkView>();
    if (!view) {
        Log::Warningf("Car \"{}\" has no network view online: its stance applies here only", name());
        SetTuningSP(dFrontCamber, dRearCamber, dFrontHeight, dBackOffSet, dFrontOffSet, dSteerAngle);
        return;
    }
    if (!view->IsMine()) return;  // the owner's message brings the stance
    // The owner applies nothing directly here: its own car gets the stance from this message too.
    // All six values are floats and the rear offset precedes the front one, so a swapped pair
    // would go unnoticed.
    view->RPC("SetTuningMP", RpcTarget::AllBuffered, dFrontCamber, dRearCamber, dFrontHeight, dBackOffSet, dFrontOffSet,
              dSteerAngle);
}

void DetailsLoader::SetTuningSP(float frCa, float baCa, float frHe, float baOf, float frOf, float stAng) {
    Apply(frCa, baCa, frHe, baOf, frOf, stAng);
}

void DetailsLoader::SetTuningMP(float frCa, float baCa, float frHe, float baOf, float frOf, float stAng,
                                const MessageInfo& info) {
    const NetworkView* carView = view ? view.get() : GetComponent<NetworkView>();
    if (info.senderActor != 0 && carView && carView->ownerActor() != info.senderActor) {
        Log::Warningf("Ignored \"SetTuningMP\" from player {}: car \"{}\" is not theirs", info.senderActor, name());
        return;
    }
    // Each row points at a parameter, so clamping through it changes what Apply receives. The
    // scale brings the editor's range into message units.
    struct Field {
        const char* what;
        float* value;
        CarKeys::StanceRange range;
        float scale;
    };
    Field fields[] = {
        {"front camber", &frCa, CarKeys::kCamberRange, 1.0f},
        {"rear camber", &baCa, CarKeys::kCamberRange, 1.0f},
        {"ride height", &frHe, CarKeys::kHeightRange, kHeightScale},
        {"rear offset", &baOf, CarKeys::kOffsetRange, kOffsetScale},
        {"front offset", &frOf, CarKeys::kOffsetRange, kOffsetScale},
        {"steering angle", &stAng, CarKeys::kSteerAngleRange, 1.0f},
    };
    // All six are checked before any is used, so one bad value drops the whole message and not
    // part of a stance. NaN compares false with both limits, so clamping alone would let it
    // through to the wheel positions.
    for (const Field& f : fields) {
        if (!std::isfinite(*f.value)) {
            Log::Warningf("Ignored \"SetTuningMP\" for car \"{}\": its {} is not a number", name(), f.what);
            return;
        }
    }
    for (Field& f : fields) {
        const float low = f.range.min * f.scale, high = f.range.max * f.scale;
        const float clamped = std::clamp(*f.value, low, high);
        if (clamped != *f.value)
            Log::Warningf("Car \"{}\": received {} {} is beyond {} to {}; {} is used", name(), f.what, *f.value, low, high,
                          clamped);
        *f.value = clamped;
    }
    Apply(frCa, baCa, frHe, baOf, frOf, stAng);
}

void DetailsLoader::Apply(float frCa, float baCa, float frHe, float baOf, float frOf, float stAng) {
    if (applied_) {
        Log::Infof("Car \"{}\" already has its stance; a repeated stance is not added again", name());
        return;
    }
    VehicleController* car = CarController ? CarController.get() : GetComponent<VehicleController>();
    if (!car) {
        Log::Warningf("Car \"{}\" has no vehicle controller: its stance changes nothing", name());
        return;
    }
    // Set only after a controller was found, so a call that found none does not block a later one.
    applied_ = true;
    struct Corner {
        VehicleWheel* wheel;
        float camber;
        float side;  // added to the local x
    };
    // Camber has the same sign on both wheels of an axle, while the offset is mirrored: a front
    // offset of 0.1 moves the left collider by -0.1 and the right by +0.1 in local x.
    const Corner corners[] = {
        {car->FrontLeftWheel.get(), -frCa, -frOf},
        {car->FrontRightWheel.get(), -frCa, frOf},
        {car->RearLeftWheel.get(), -baCa, -baOf},
        {car->RearRightWheel.get(), -baCa, baOf},
    };
    for (const Corner& c : corners) {
        if (!c.wheel) continue;
        c.wheel->camber = c.camber;
        // A wheel without a collider still gets its camber. The one height value is taken off all
        // four colliders.
        if (WheelCollider* collider = c.wheel->collider()) {
            Transform& t = collider->transform();
            Vec3 p = t.localPosition();
            p.y -= frHe;
            p.x += c.side;
            t.SetLocalPosition(p);
        }
    }
    // Adds to the controller's own angle: 35 with an extra 5 becomes 40, and a second pass would
    // make it 45.
    car->steerAngle += stAng;
    car->SetSteeringAngle(car->steerAngle);
    car->MoveCenterOfMassDown(frHe);
}

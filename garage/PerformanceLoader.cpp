/*
 * Turns a car's stored or drawn levels into one set of changes to its vehicle controller, by two
 * routes that meet in Apply. StartPerformanceLoader fills the fields through LoadValue; offline it
 * passes them straight to SetTuningSP, online it leaves a flag for Start, whose message arrives in
 * SetTuningMP. The offline route clamps a bad level, the online one refuses the message. Highest,
 * kPartNames, the message arguments and the unpacking in Apply must share one order of parts.
 * Apply adds to the controller's current values, so it lets one call through per car.
 */
#include "garage/PerformanceLoader.h"

#include <algorithm>

#include "common/CarKeys.h"
#include "common/Keys.h"
#include "garage/TuningLoader.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/CarDamage.h"

using namespace tolvan;
using Vrak::CarKeys::Upgrade;

namespace {
constexpr const char* kPartNames[] = {"engine", "turbo", "brake", "nitrous", "clutch", "chassis", "suspension", "tyre"};

// An empty list gives 0, not -1, so the clamps keep a valid range. Apply indexes a list from level
// 1 up, and such an entry exists once the level is within this bound: four entries allow levels 0
// to 3.
int Top(size_t listSize) { return listSize == 0 ? 0 : static_cast<int>(listSize) - 1; }
}  // namespace

PerformanceLoader::Levels PerformanceLoader::Highest() const {
    return {Top(Engine.size()), Top(Turbo.size()), Top(Brake.size()), kFixedRuleLevels,
            Top(Clutch.size()), Top(chassi.size()), kFixedRuleLevels,  kFixedRuleLevels};
}

void PerformanceLoader::StartPerformanceLoader() {
    Controller = GetComponent<VehicleController>();
    LoadValue();
    if (Vrak::Keys::Get(Vrak::Keys::kMultiplayer) == 1) IsMultiplayer = true;
    if (!IsMultiplayer) {
        SetTuningSP(dEngine, dTurbo, dBrake, dN2o, dClutch, dChassis, dSuspensione, dTire, dSpoiler);
        return;
    }
    // The car's view joins the room only once the whole car is awake: the levels go out on its first frame.
    sendPending_ = true;
}

void PerformanceLoader::Start() {
    if (!sendPending_) return;
    sendPending_ = false;
    view = GetComponent<NetworkView>();
    if (!view) {
        Log::Warningf("Car \"{}\" has no network view online: its levels apply here only", name());
        SetTuningSP(dEngine, dTurbo, dBrake, dN2o, dClutch, dChassis, dSuspensione, dTire, dSpoiler);
        return;
    }
    if (!view->IsMine()) return;  // the owner's message brings the levels
    // The owner has applied nothing yet: its own car also gets its levels when this message
    // arrives in SetTuningMP.
    view->RPC("SetTuningMP", RpcTarget::AllBuffered, dEngine, dTurbo, dBrake, dN2o, dClutch, dChassis, dSuspensione, dTire,
              dSpoiler);
}

void PerformanceLoader::LoadValue() {
    // The number must be settled before the car's settings keys are built from it below; without a
    // TuningLoader the component's own CarNumber stands.
    if (const auto* identity = GetComponent<TuningLoader>()) CarNumber = identity->CarNumber;
    else Log::Warningf("Car \"{}\" has no car identity: the levels of car {} are read", name(), CarNumber);
    if (Vrak::Keys::Get(Vrak::Keys::kSER) == 1) {
        Random& random = gameObject().world().random();
        dEngine = random.Range(0, 4);
        dTurbo = random.Range(0, 4);
        dBrake = 3;
        dClutch = random.Range(0, 2);
        dN2o = 3;
        dChassis = 1;
        dSuspensione = 3;
        dTire = 3;
        dSpoiler = 1;
    } else {
        auto level = [&](Upgrade part) { return Settings::GetInt(Vrak::CarKeys::FittedLevel(CarNumber, part), 0); };
        dEngine = level(Upgrade::Engine);
        dBrake = level(Upgrade::Brake);
        dClutch = level(Upgrade::Clutch);
        dN2o = level(Upgrade::N2O);
        dTurbo = level(Upgrade::Turbo);
        dChassis = level(Upgrade::Chassis);
        dSuspensione = level(Upgrade::Suspension);
        dTire = level(Upgrade::Tire);
        dSpoiler = Settings::GetInt(Vrak::CarKeys::FittedPart(CarNumber, Vrak::CarKeys::BodyPart::Spoiler), 0);
    }
    // A level this car has no entry for (a save from a longer list, a car with short
    // tables in a special event) is taken down to the highest it has.
    int* fields[] = {&dEngine, &dTurbo, &dBrake, &dN2o, &dClutch, &dChassis, &dSuspensione, &dTire};
    const Levels highest = Highest();
    // One index walks the names, bounds and fields, so their orders must match. With three engine
    // entries the highest is 2, and a stored 3 becomes 2. Clamping here also keeps the owner from
    // sending levels that SetTuningMP refuses on clients with the same lists.
    for (size_t k = 0; k < highest.size(); ++k) {
        const int clamped = std::clamp(*fields[k], 0, highest[k]);
        if (clamped != *fields[k])
            Log::Warningf("Car {}: {} level {} is beyond its levels 0 to {}; level {} is used", CarNumber, kPartNames[k],
                          *fields[k], highest[k], clamped);
        *fields[k] = clamped;
    }
}

void PerformanceLoader::SetTuningSP(int eng, int tur, int bra, int no, int clu, int cha, int susp, int ti, int spo) {
    Levels levels{eng, tur, bra, no, clu, cha, susp, ti};
    const Levels highest = Highest();
    for (size_t k = 0; k < levels.size(); ++k) levels[k] = std::clamp(levels[k], 0, highest[k]);
    Apply(levels, spo, false);
}

void PerformanceLoader::SetTuningMP(int eng, int tur, int bra, int no, int clu, int cha, int susp, int ti, int spo,
                                    const MessageInfo& info) {
    // Start sets view, so a message handled before that looks the component up here.
    const NetworkView* carView = view ? view.get() : GetComponent<NetworkView>();
    if (info.senderActor != 0 && carView && carView->ownerActor() != info.senderActor) {
        Log::Warningf("Ignored \"SetTuningMP\" from player {}: car \"{}\" is not theirs", info.senderActor, name());
        return;
    }
    const Levels levels{eng, tur, bra, no, clu, cha, susp, ti};
    const Levels highest = Highest();
    // One level out of range drops the whole message and leaves applied_ false, so a later valid
    // message can still apply.
    for (size_t k = 0; k < levels.size(); ++k) {
        if (levels[k] < 0 || levels[k] > highest[k]) {
            Log::Warningf("Ignored \"SetTuningMP\" for car \"{}\": {} level {} is not one of its levels 0 to {}", name(),
                          kPartNames[k], levels[k], highest[k]);
            return;
        }
    }
    Apply(levels, spo, true);
}

void PerformanceLoader::Apply(const Levels& levels, int spoiler, bool online) {
    if (applied_) {
        Log::Infof("Car \"{}\" already has its performance levels; a repeated setup is not added again", name());
        return;
    }
    VehicleController* car = Controller ? Controller.get() : GetComponent<VehicleController>();
    if (!car) {
        Log::Warningf("Car \"{}\" has no vehicle controller: its performance levels change nothing", name());
        return;
    }
    // Set after the controller is found, so a call without one does not use up the single
    // application.
    applied_ = true;
    const auto [e, t, b, n, c, h, s, r] = levels;

    if (e == 0) {
        car->decelerationFlameMode = 0;
    } else {
        car->maxspeed += Engine[static_cast<size_t>(e)].HP;
        car->useRevLimiter = true;
        car->useExhaustFlame = true;
        if (e == 1) {
            car->decelerationFlameMode = 1;
        } else {
            car->useRevFlames = true;
            car->decelerationFlameMode = e == 2 ? 2 : 3;
            car->maxEngineRPM += 250.0f * static_cast<float>(e);
        }
        // Level 3 lifts pitch and volume by 0.15; the clamps stop pitch at 2 and volume at 1, so a
        // volume of 0.9 ends at 1.
        const float lift = 0.05f * static_cast<float>(e);
        car->maxEngineSoundPitch = std::clamp(car->maxEngineSoundPitch + lift, 0.0f, 2.0f);
        car->minEngineSoundPitch = std::clamp(car->minEngineSoundPitch + lift, 0.0f, 2.0f);
        car->maxEngineSoundVolume = std::clamp(car->maxEngineSoundVolume + lift, 0.0f, 1.0f);
        car->minEngineSoundVolume = std::clamp(car->minEngineSoundVolume + lift, 0.0f, 1.0f);
    }
    if (t >= 1) {
        car->engineTorque += Turbo[static_cast<size_t>(t)].NM;
        car->useTurbo = true;
    }
    if (b >= 1) car->brakeTorque += Brake[static_cast<size_t>(b)].BNM;
    // From level 3 the delay is a fixed 0.04 and the list's ShiftTime is not used. That lies under
    // the 0.06 floor of the lower levels, so none of them shifts faster. The extra gear also needs
    // an engine level of at least 1.
    if (c >= 3) {
        car->gearShiftingDelay = 0.04f;
        if (e >= 1) car->totalGears = std::min(car->totalGears + 1, VehicleController::kMaxGears);
    } else if (c >= 1) {
        car->gearShiftingDelay = std::clamp(car->gearShiftingDelay - Clutch[static_cast<size_t>(c)].ShiftTime, 0.06f, 5.0f);
    }
    if (n >= 1) {
        car->useNOS = true;
        // Integer division: levels 1, 2 and 3 give 25, 12 and 8. The check above keeps the divisor
        // from being zero.
        car->NoSConsumption = static_cast<float>(25 / n);
        if (n >= 3) car->driveType = VehicleController::DriveType::AWD;
    }
    if (h >= 1) {
        if (auto* damage = GetComponent<CarDamage>()) damage->CarLife += chassi[static_cast<size_t>(h)].Armor;
        else Log::Warningf("Car \"{}\" has no damage model: chassis level {} adds no armour", name(), h);
    }
    if (s >= 1 && s <= 3) {
        constexpr float kDampers[] = {4000, 5500, 8000};
        car->SetFrontSuspensionsDampers(kDampers[s - 1]);
        car->SetRearSuspensionsDampers(kDampers[s - 1]);
    }
    float& linear = car->steerHelperLinearVelStrength;
    float& angular = car->steerHelperAngularVelStrength;
    // Offline the tyre gain depends on the behaviour type; online that setting is not read, so a
    // client's own choice does not alter what a received level adds.
    if (!online) {
        if (r <= 0) {
            angular = std::clamp(angular, 0.3f, 1.0f);
        } else {
            const float a = 0.1f * static_cast<float>(r);
            switch (VehicleSettings::Instance().behaviorType) {
                case VehicleSettings::BehaviorType::Custom:
                    // Both bounds can act: at level 1 a strength of 0.2 becomes 0.3 and is raised
                    // to 0.5, while 0.75 becomes 0.85 and is cut to 0.8.
                    linear = std::clamp(linear + a, 0.5f, 0.8f);
                    angular = std::clamp(angular + a, 0.5f, 0.8f);
                    break;
                case VehicleSettings::BehaviorType::SemiArcade:
                case VehicleSettings::BehaviorType::Drift:
                    linear = std::clamp(linear + a, 0.5f, 0.8f);
                    angular = std::clamp(angular + 0.05f * static_cast<float>(r), 0.1f, 0.3f);
                    break;
                default: break;
            }
        }
    } else if (r <= 0) {
        angular = std::clamp(angular, 0.1f, 1.0f);
    } else if (r <= 3) {
        constexpr float kSteps[] = {0.02f, 0.05f, 0.1f};
        const float d = kSteps[r - 1];
        linear += d;
        angular = std::clamp(angular + d, 0.1f, 1.0f);
    }
    if (spoiler != 0) car->downForce += 5;
    // These two calls come after the changes to sound, torque and engine speed, so that what they
    // rebuild takes in the new values.
    car->ReInitSounds();
    car->ReCreateEngineTorqueCurve();
}

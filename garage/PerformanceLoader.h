#pragma once
// On every drivable car: turns the performance levels fitted in the garage (engine, turbo,
// brake, nitrous, clutch, chassis, suspension, tyres) and the fitted spoiler into changes
// of the car's vehicle controller. The controller starts it at the end of its wake-up.
// Offline it applies the levels at once; online the car's owner sends them to the room
// and every client applies what the owner sent, once per car.
#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkView.h"
#include "platform/vehicle/VehicleController.h"

class PerformanceLoader : public tolvan::Component {
public:
    struct Engines {
        float HP = 0;  // added to the top speed
    };
    struct Turbos {
        float NM = 0;  // added to the engine torque
    };
    struct Brakes {
        float BNM = 0;  // added to the brake torque
    };
    struct Clutchs {
        float ShiftTime = 0;  // taken off the gear-shift delay
    };
    struct Chassis {
        float Armor = 0;  // added to the car's life
    };

    // The nitrous, suspension and tyre rules are fixed up to this level.
    static constexpr int kFixedRuleLevels = 3;

    tolvan::Ref<tolvan::VehicleController> Controller;
    int CarNumber = 0;
    std::vector<Engines> Engine;
    std::vector<Turbos> Turbo;
    std::vector<Brakes> Brake;
    std::vector<Clutchs> Clutch;
    std::vector<Chassis> chassi;
    int dEngine = 0;
    int dBrake = 0;
    int dClutch = 0;
    int dN2o = 0;
    int dTurbo = 0;
    int dChassis = 0;
    int dSuspensione = 0;
    int dTire = 0;
    int dSpoiler = 0;
    bool IsMultiplayer = false;
    tolvan::Ref<tolvan::NetworkView> view;

    void Start() override;

    void StartPerformanceLoader();
    void LoadValue();
    void SetTuningSP(int eng, int tur, int bra, int no, int clu, int cha, int susp, int ti, int spo);
    // The owner's levels as they arrive from the room: ignored from anyone else, with a
    // level outside its list, or once the car has its levels.
    void SetTuningMP(int eng, int tur, int bra, int no, int clu, int cha, int susp, int ti, int spo,
                     const tolvan::MessageInfo& info);

    bool applied() const { return applied_; }

    static void BindMethods(tolvan::MethodTable<PerformanceLoader>& t) {
        t.Bind("StartPerformanceLoader", &PerformanceLoader::StartPerformanceLoader);
        t.Bind("SetTuningSP", &PerformanceLoader::SetTuningSP);
        t.BindRemote("SetTuningMP", &PerformanceLoader::SetTuningMP);
    }

private:
    // Levels in message order: engine, turbo, brake, nitrous, clutch, chassis, suspension, tyres.
    using Levels = std::array<int, 8>;
    // The highest usable level of each part, in message order.
    Levels Highest() const;
    void Apply(const Levels& levels, int spoiler, bool online);
    bool sendPending_ = false;
    bool applied_ = false;  // every application adds to the car's values, so it happens once
};

#pragma once
// The partner team's invitation in the main menu: on some visits of a known player it
// offers a race on a lent car against hard opponents over many laps, for an entry fee the
// race pays back with a podium finish.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vrak {

class SpecialEvent : public Component {
public:
    std::vector<int> EnterFee{0, 2500, 5000, 10000};
    int FEE = 0;
    Ref<SceneObject> SpecialEventUI, MainMenuUI, CarSelectionUI, RaceSelectionUI, SettingsUI, CarStatsUI,
        CarCustomizationUI, LoadingUI;
    Ref<Image> loadingBar;
    Ref<Text> enterFeeTXT, MessageTXT;
    std::vector<std::string> RaceTrack{"City11"};
    std::vector<std::string> TeamNames{"Halvard Works", "Orrin Motorsport", "Kestrel Speed", "Vanta Racing"};
    std::shared_ptr<AsyncOperation> async;

    static constexpr int kReputationNeeded = 250;  // strictly above

    void Start() override;
    // Refused with the not-enough-money prompt when the wallet cannot pay the fee, and
    // with a log line when no special-event track exists.
    void Play();
    void Decline();
    Routine ShowSpecialEvent();

    static void BindMethods(MethodTable<SpecialEvent>& t) {
        t.Bind("Play", &SpecialEvent::Play);
        t.Bind("Decline", &SpecialEvent::Decline);
    }

private:
    Routine LoadScene(std::string track);
};

}  // namespace Vrak

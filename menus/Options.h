#pragma once
// The older menu's options screen: screen size, full screen, quality level, bloom and
// the player's name. A change is applied and stored when it is made; opening the screen
// shows the stored values and changes nothing.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace Vrak {

class Options : public tolvan::Component {
public:
    static constexpr int kResolutions = 3;  // 640x480, 800x600, 1280x720
    static constexpr int kQualities = 5;    // "Fastest" ... "Fantastic"

    tolvan::Ref<tolvan::InputField> PlayerNameInput;
    std::string PlayerName;
    int ResolutionSelected = 0;
    tolvan::Ref<tolvan::Text> ResolutionOutput;
    bool FullScreen = true;
    tolvan::Ref<tolvan::Text> FullScreenOutput;
    int QualitySelected = 0;
    tolvan::Ref<tolvan::Text> QualityOutput;
    bool Bloom = true;
    tolvan::Ref<tolvan::Text> BloomOutput;
    tolvan::Ref<tolvan::AudioSource> AuSource;
    std::shared_ptr<tolvan::AudioClip> ButtonSound, Back;
    tolvan::Ref<tolvan::Component> Blur;

    void Start() override;
    void Update() override;

    void NextResolution();
    void PreviousResolution();
    void ChangeFullScreen();
    void NextQuality();
    void PreviousQuality();
    void ChangeBloom();
    void OpenOptions();
    void BackVoid();

    // What the screen shows for a setting; empty for a value outside its range.
    static std::string ResolutionName(int index);
    static std::string QualityName(int index);

private:
    void ShowValues();
    void ApplyResolution();
    void StepResolution(int by);
    void StepQuality(int by);
};

}  // namespace Vrak

#pragma once
// The first-run tutorial: picture slides with captions from the text table, shown once per
// installation; the next-slide control appears only after a pause on each slide.
#include <vector>

#include "common/Platform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/Localization.h"

namespace Vrak {

class TutorialManager : public Component {
public:
    Ref<SceneObject> TutorialPanel;
    Ref<Image> ImageUI;
    std::vector<Sprite> Images;  // one slide each
    Ref<Text> TextUI;
    Ref<Localization> LocalizationManager;
    int Slide = 0;
    Ref<SceneObject> NextButton;

    static constexpr const char* kTutorialKey = "Tutorial";
    // Captions are lines 129 to 140 of the text table; line 141 starts the laser-race texts.
    static constexpr int kFirstCaptionLine = 129;
    static constexpr int kCaptionLines = 12;
    static constexpr float kNextButtonDelay = 2;
    static constexpr int kStartSound = 9;

    void Start() override;
    void NextSlide();
    void UpdateTutorial();
    Routine ManageNextButton();

    static void BindMethods(MethodTable<TutorialManager>& t) {
        t.Bind("NextSlide", &TutorialManager::NextSlide);
        t.Bind("UpdateTutorial", &TutorialManager::UpdateTutorial);
    }

private:
    RoutineHandle holdBack_;
};

}  // namespace Vrak

#pragma once
// The first-run profile of the start-up chain: a new player chooses a name and a picture
// and drives a first race; once the profile exists every start passes straight to the menu.
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "race/Localization.h"

namespace Vrak {

class ProfileCreatorScene : public Component {
public:
    Ref<SceneObject> canvas;
    std::vector<std::string> RaceTracks{"City11"};
    std::string livello = "CarMenu";
    int DoneProfile = 0;
    Ref<InputField> NameInput;
    std::string Name;
    std::vector<Sprite> Profpictures;  // each named like a picture resource
    Ref<Image> ProfPic;
    int ProfIndex = 0;
    Ref<SceneObject> driverLicense, WelcomeMessage, LoadingUI;
    Ref<Text> welcomeText;
    Ref<Localization> LocalizationManager;
    std::shared_ptr<AsyncOperation> async;

    static constexpr const char* kProfileStatus = "ProfileStatus";
    static constexpr const char* kPlayerPic = "PlayerPic";
    static constexpr const char* kFirstTrack = "City11";
    // Lines 17 and 18 of the text table already hold race texts; the welcome has its own.
    static constexpr int kWelcomeBeforeLine = 144;
    static constexpr int kWelcomeAfterLine = 145;

    void Start() override;
    void SubmitPlayer();
    void NextProfilePic();
    void Close();
    void GoToFirstRace();
    void GoToMenu();

    static void BindMethods(MethodTable<ProfileCreatorScene>& t) {
        t.Bind("SubmitPlayer", &ProfileCreatorScene::SubmitPlayer);
        t.Bind("NextProfilePic", &ProfileCreatorScene::NextProfilePic);
        t.Bind("Close", &ProfileCreatorScene::Close);
        t.Bind("GoToFirstRace", &ProfileCreatorScene::GoToFirstRace);
        t.Bind("GoToMenu", &ProfileCreatorScene::GoToMenu);
    }
};

// The driving-aid choice on the profile screen.
class SetHelpinProfile : public Component {
public:
    int helpValue = 0;
    Ref<Dropdown> HelpDrop;

    void Start() override;
    void SelectHelper(int index);

    static void BindMethods(MethodTable<SetHelpinProfile>& t) { t.Bind("SelectHelper", &SetHelpinProfile::SelectHelper); }
};

}  // namespace Vrak

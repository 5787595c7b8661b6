#pragma once
// The settings screen's delete-all: after a confirmation, every saved value of the game
// goes (files such as painted liveries stay) and the game quits.
#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"

namespace Vrak {

class ClearData : public Component {
public:
    Ref<AudioSource> Done;
    std::shared_ptr<AudioClip> Sound;
    Ref<SceneObject> ConfirmAction;
    Ref<SceneObject> SettingsPannel;

    void Click() { Swap(true); }
    void Back() { Swap(false); }

    void DeleteSavegame() {
        if (!Settings::DeleteAll()) Log::Error("The saved data could not all be deleted; what was cleared stays cleared");
        if (Done && Sound) {
            Done->clip = Sound;
            Done->Play();
        }
        Swap(false);
        Application::Quit();
    }

    static void BindMethods(MethodTable<ClearData>& t) {
        t.Bind("Click", &ClearData::Click);
        t.Bind("Back", &ClearData::Back);
        t.Bind("DeleteSavegame", &ClearData::DeleteSavegame);
    }

private:
    void Swap(bool confirming) {
        if (ConfirmAction) ConfirmAction->SetActive(confirming);
        if (SettingsPannel) SettingsPannel->SetActive(!confirming);
    }
};

}  // namespace Vrak

#pragma once
// The bankrupt notice of a menu scene: shown instead of the main menu while the stored
// money is below zero.
#include "common/Platform.h"
#include "platform/ui/Text.h"

namespace Vrak {

class GameOverScript : public Component {
public:
    int money = 0;
    Ref<SceneObject> GameOverMessage;
    Ref<SceneObject> MainMenu;
    Ref<Text> moneyUI;

    void Start() override;
    void Close();  // the notice's button

    static void BindMethods(MethodTable<GameOverScript>& t) { t.Bind("Close", &GameOverScript::Close); }
};

}  // namespace Vrak

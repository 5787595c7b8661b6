#pragma once
// The options of the main menu, as far as the hub relies on them: whether this visit is
// online, the room list it enables then, and the driving-help level it hands the hub.
#include "common/Platform.h"

class ShowAndJoinRoom;

namespace Vrak {

class OptionsForAndroid : public Component {
public:
    bool Multiplayer = false;   // this visit is online
    Ref<ShowAndJoinRoom> ShowAndJoin;
    int helpValue = 0;

    void Start() override;
    void SelectHelper(int index);
    void TryLogIn() {}

    // "HelpValue" as a level the reward rules can divide by: never below 0.
    static int StoredHelpValue();

    static void BindMethods(MethodTable<OptionsForAndroid>& t) { t.Bind("SelectHelper", &OptionsForAndroid::SelectHelper); }
};

}  // namespace Vrak

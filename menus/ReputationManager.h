#pragma once
// The award service of the free-roam scenes: speed cameras, drift gates and bonus crates pay
// money through it and, online, reputation, with a short fading "+" text.
#include "common/Platform.h"
#include "platform/ui/Text.h"

class FreeRoamManager;

namespace Vrak {

class ReputationManager : public Component {
public:
    Ref<FreeRoamManager> manager;
    bool IsMP = false;
    int Reputation = 0;
    int Money = 0;
    bool UseFadeText = true;
    Ref<Text> repText;
    Ref<SceneObject> RepTextTopPosition;

    void Start() override;
    void LoadRepAndMoney();
    // Both keys are read again just before the add, so a value another component wrote
    // since the last award is kept.
    void AddReputationAndMoney(int rep, int money);

    static void BindMethods(MethodTable<ReputationManager>& t) {
        t.Bind("AddReputationAndMoney", &ReputationManager::AddReputationAndMoney);
    }

private:
    Routine FadeText(float speed, int rep, int money);
};

}  // namespace Vrak

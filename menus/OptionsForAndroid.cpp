#include "menus/OptionsForAndroid.h"

#include <algorithm>

#include "common/Keys.h"
#include "menus/MenuManager.h"
#include "online/ShowAndJoinRoom.h"

namespace Vrak {

namespace {
constexpr std::string_view kHelpValue = "HelpValue";
constexpr int kHighestHelp = 2;  // the help chooser's last entry
}  // namespace

int OptionsForAndroid::StoredHelpValue() { return std::clamp(Settings::GetInt(kHelpValue, 0), 0, kHighestHelp); }

void OptionsForAndroid::Start() {
    helpValue = StoredHelpValue();
    Multiplayer = Keys::Get(Keys::kMultiplayer) == 1;
    if (ShowAndJoin) ShowAndJoin->SetEnabled(Multiplayer);
    if (auto* hub = GetComponent<MenuManager>()) hub->HelpAmount = helpValue;
}

void OptionsForAndroid::SelectHelper(int index) {
    helpValue = std::clamp(index, 0, kHighestHelp);
    Settings::SetInt(kHelpValue, helpValue);
    if (auto* hub = GetComponent<MenuManager>()) hub->HelpAmount = helpValue;
}

}  // namespace Vrak

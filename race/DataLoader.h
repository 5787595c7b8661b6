#pragma once
// Copies the stored race hand-off into the race session when it wakes, and applies the
// online master's shared laps, direction and race type.
#include <string>
#include <string_view>
#include <vector>

#include "common/Platform.h"
#include "platform/net/NetworkView.h"

class TextureOffSet;

namespace Vrak {

class RaceManager;

// The car raced when nothing is stored under "PlayerVehicle".
inline constexpr std::string_view kDefaultPlayerVehicle = "DefaultCar";

class DataLoader : public Component {
public:
    std::string ResourceFolder = "PlayerVehicles/";
    std::vector<std::string> CarNames;  // the cars lent in a special-event race; scene data
    Ref<::TextureOffSet> ArrowAnimation;
    Ref<NetworkView> view;  // the session object's view, through which the master shares its settings

    void LoadRacePreferences();
    // The master shares its laps, race type and direction with every player of the room.
    void LoadRacePreferencesMultiplayer();
    // Handler of the master's "ShareRacePreferencesMultiplayer".
    void ShareRacePreferencesMultiplayer(int laps, std::string raceTypeName, int rev);
    // The same from the network: only the room's master decides the race.
    void ShareRacePreferencesMultiplayer(int laps, std::string raceTypeName, int rev, const MessageInfo& info);

    static void BindMethods(MethodTable<DataLoader>& t) {
        t.BindRemote("ShareRacePreferencesMultiplayer",
               static_cast<void (DataLoader::*)(int, std::string, int, const MessageInfo&)>(
                   &DataLoader::ShareRacePreferencesMultiplayer));
    }

private:
    Routine SendRacePreferences();
    Routine ApplySharedPreferences(int laps, std::string raceTypeName, int rev);
    RaceManager* Session() const;
    void StartArrow(bool isReverse);
    static void ApplyRaceType(RaceManager& race, const std::string& text);
};

}  // namespace Vrak

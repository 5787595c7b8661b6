#pragma once
// The car-meet invitations of a free-roam scene. The session manager draws (or hears from
// the room's master) the race scene a street-race invitation leads to.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

class CarMeeting : public tolvan::Component {
public:
    std::string Scene;                    // the race scene an accepted street race loads
    std::vector<std::string> RaceScenes;  // the scenes it is drawn from
};

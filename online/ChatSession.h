#pragma once
// What the room chat and the car meets need of the scene's session manager, whichever
// manager runs the scene (the city's, the laser-race map's): whether it is online, whether
// the chat panel is open, the UI audio source and the unread-line alert.
#include <memory>

namespace tolvan {
class AudioClip;
class AudioSource;
class Component;
}  // namespace tolvan

class ChatSession {
public:
    virtual ~ChatSession() = default;
    virtual bool Multiplayer() const = 0;
    virtual bool ChatOpen() const = 0;
    virtual tolvan::AudioSource* UiSource() const = 0;
    virtual std::shared_ptr<tolvan::AudioClip> AlertClip() const = 0;

    // The session behind a scene reference, or null when the component is gone or no session.
    static ChatSession* Of(tolvan::Component* component);
};

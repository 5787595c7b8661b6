#pragma once
// The room's text chat: a typed line goes to everyone in the room as "Chat" and shows in a
// short list of the last lines, with an unread badge while the panel is closed. On a device
// whose stored "Moderator" is 1 the typed text may be a command ("Kick_Ann") that travels as
// "ActOnPlayer"; the named player's client carries it out only when the room server vouches
// for the sender as a moderator.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

class InRoomChat : public tolvan::NetworkBehaviour {
public:
    template <typename T>
    using Ref = tolvan::Ref<T>;
    using SceneObject = tolvan::SceneObject;

    Ref<tolvan::Component> manager;  // the scene's session (a ChatSession)
    std::vector<std::string> messages;
    std::vector<Ref<tolvan::Text>> Rows;
    Ref<tolvan::Text> Row;  // the row template, inactive in the scene
    Ref<SceneObject> ScrollViewContent;
    Ref<tolvan::InputField> ChatMessage;
    Ref<SceneObject> ChatPanel;
    Ref<SceneObject> BadgeUI;
    Ref<tolvan::Text> UnreadMessagesText;
    int MaxMessageShowed = 5;
    int UnreadMessages = 0;
    bool IsModerator = false;
    static inline const std::string ChatRPC = "Chat";

    enum Command { Kick = 0, Reset = 1, Moderator = 2, GiveMoney = 3, Stats = 5, Zero = 6 };

    // What a typed text becomes: a chat line, a command for a named player, or nothing.
    struct Outgoing {
        enum class Kind { Nothing, Chat, Command } kind = Kind::Nothing;
        std::string target;
        int code = -1;
    };
    static Outgoing Parse(std::string_view mes, bool moderator);
    static std::optional<int> CommandCode(std::string_view word);
    // "anonymous" without a sender, "player 3" for a sender with no nickname, else the nickname.
    static std::string SenderLabel(const tolvan::MessageInfo& info);
    // The line as shown: cut to its longest, markup left as typed.
    static std::string Clean(std::string_view line);

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetVisible(bool IsVisible);
    void SendMessageToChatButton();
    void SendMessageToChat(const std::string& mes);
    void Chat(std::string newLine, const tolvan::MessageInfo& info);
    void ResetUnreadMessages();
    void ActOnPlayer(std::string pla, int code, const tolvan::MessageInfo& info);

    static void BindMethods(tolvan::MethodTable<InRoomChat>& t) {
        t.BindRemote("Chat", &InRoomChat::Chat);
        t.BindRemote("ActOnPlayer", &InRoomChat::ActOnPlayer);
        t.Bind("SendMessageToChatButton", &InRoomChat::SendMessageToChatButton);
        t.Bind("SendMessageToChat", &InRoomChat::SendMessageToChat);
    }

private:
    void Send(std::string_view method, const std::string& line);
    bool TooFast(int sender, double at);
    void CarryOut(int code);
    std::map<int, std::deque<double>> recent_;  // send times of each sender's last lines
};

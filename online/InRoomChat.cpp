/*
 * Sends chat lines and moderator commands to the whole room as remote calls, and handles those
 * that arrive. An incoming line passes the rate limit, is cleaned and labelled, then becomes a row
 * and, with the chat closed, an unread alert. A command reaches every client; each compares the
 * named player with itself, and only a match carries it out. messages and Rows run in parallel,
 * one entry per line, so they must grow and shrink together.
 */
#include "online/InRoomChat.h"

#include <algorithm>

#include "common/Keys.h"
#include "online/ChatSession.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Format.h"
#include "platform/ui/Utf8.h"
#include "race/PlayerData.h"

using namespace tolvan;
namespace Keys = Vrak::Keys;

namespace {
// A line longer than this is cut: rows are one line wide, and a stranger's text costs every
// player of the room its drawing.
constexpr size_t kMaxLineChars = 120;
// More lines than this from one sender within the window are dropped, so one player cannot
// scroll everybody's chat away.
constexpr size_t kBurstLines = 5;
constexpr double kBurstSeconds = 3;
constexpr int kKickReputation = 250;
constexpr int kModeratorMoney = 25000;
constexpr int kZeroReputation = -9999999;
constexpr std::string_view kMenuScene = "CarMenu";

constexpr std::pair<std::string_view, int> kCommands[] = {
    {"Kick", InRoomChat::Kick},           {"Reset", InRoomChat::Reset}, {"Moderator", InRoomChat::Moderator},
    {"GiveMoney", InRoomChat::GiveMoney}, {"Stats", InRoomChat::Stats}, {"Zero", InRoomChat::Zero},
};

NetClient& Net(const Component& c) { return NetworkSystem::ClientOf(c.gameObject().world()); }
}  // namespace

ChatSession* ChatSession::Of(Component* component) { return dynamic_cast<ChatSession*>(component); }

std::optional<int> InRoomChat::CommandCode(std::string_view word) {
    for (const auto& [name, code] : kCommands)
        if (name == word) return code;
    return std::nullopt;
}

// A moderator's text is read as word, target and an ignored rest, split at underscores:
// "Kick_Anna_now" gives the Kick code and "Anna". "Kick_" names nobody and sends nothing, and
// "Hello_all" is chat because "Hello" is no command word. For anyone else "Kick_Anna" is plain
// chat.
InRoomChat::Outgoing InRoomChat::Parse(std::string_view mes, bool moderator) {
    if (moderator) {
        const size_t first = mes.find('_');
        if (auto code = CommandCode(mes.substr(0, first))) {
            // A command word alone, or with nobody named, sends nothing: an empty name would
            // reach every player whose stored name is empty.
            if (first == std::string_view::npos) return {};
            const std::string_view rest = mes.substr(first + 1);
            const std::string_view target = rest.substr(0, rest.find('_'));
            if (target.empty()) return {};
            return {Outgoing::Kind::Command, std::string(target), *code};
        }
    }
    if (mes.empty()) return {};
    return {Outgoing::Kind::Chat, {}, -1};
}

// Actor 0 stands for a call with no known sender. A nickname is text from another device just like
// the line itself, so it is cut and cleaned the same way.
std::string InRoomChat::SenderLabel(const MessageInfo& info) {
    if (info.senderActor == 0) return "anonymous";
    if (info.senderNickName.empty()) return "player " + std::to_string(info.senderActor);
    return Clean(info.senderNickName);
}

std::string InRoomChat::Clean(std::string_view line) {
    // Decoded first so that the limit counts characters, not bytes: a cut at 120 cannot split a
    // character of several bytes.
    std::u32string chars = utf8::Decode(line);
    if (chars.size() > kMaxLineChars) chars.resize(kMaxLineChars);
    for (char32_t& c : chars)
        if (c < 0x20 || c == 0x7f) c = U' ';  // a row is one line
    return utf8::Encode(chars);
}

// This flag only decides whether this client's own text is read as commands. Receivers do not rely
// on it; they check the sender themselves.
void InRoomChat::Awake() { IsModerator = Keys::Get(Keys::kModerator) == 1; }

void InRoomChat::Start() {
    // The free-roam spawn gives an empty name its "Driver" number later.
    Net(*this).SetNickName(std::string(Keys::Get(Keys::kPlayerName)));
}

void InRoomChat::Update() {
    // The index is unsigned, so it is tested before it is lowered; a check for i >= 0 would never
    // end the loop. Entries without a text object are skipped.
    for (size_t i = messages.size(); i-- > 0;)
        if (i < Rows.size() && Rows[i]) Rows[i]->text = messages[i];
}

void InRoomChat::SetVisible(bool IsVisible) {
    if (ChatPanel) ChatPanel->SetActive(IsVisible);
}

void InRoomChat::Send(std::string_view method, const std::string& line) {
    NetworkView* view = networkView();
    if (!view) {
        Log::Warning("The chat has no network view: nothing sent");
        return;
    }
    view->RPC(method, RpcTarget::All, line);
}

void InRoomChat::SendMessageToChatButton() {
    if (!ChatMessage || ChatMessage->text().empty()) return;
    // The field's text goes out as plain chat, without passing through Parse.
    Send(ChatRPC, ChatMessage->text());
    ChatMessage->SetText("");
}

void InRoomChat::SendMessageToChat(const std::string& mes) {
    const Outgoing out = Parse(mes, IsModerator);
    if (out.kind == Outgoing::Kind::Command) {
        // Only the target and the code are sent, so the typed command does not appear in anybody's
        // chat.
        if (NetworkView* view = networkView()) view->RPC("ActOnPlayer", RpcTarget::All, out.target, out.code);
        return;
    }
    if (out.kind == Outgoing::Kind::Nothing) return;
    Send(ChatRPC, mes);
    if (ChatMessage) ChatMessage->SetText("");
}

bool InRoomChat::TooFast(int sender, double at) {
    std::deque<double>& times = recent_[sender];
    while (!times.empty() && at - times.front() > kBurstSeconds) times.pop_front();
    if (times.size() >= kBurstLines) return true;
    times.push_back(at);
    return false;
}

void InRoomChat::Chat(std::string newLine, const MessageInfo& info) {
    // Lines without a sender skip the limit, as there is no player to count them against.
    if (info.senderActor != 0 && TooFast(info.senderActor, info.timestamp)) {
        Log::Warningf("Dropped a chat line of player {}: more than {} lines in {} s", info.senderActor, kBurstLines,
                      kBurstSeconds);
        return;
    }
    const std::string line = SenderLabel(info) + ": " + Clean(newLine);
    Log::Infof("Chat: {}", line);
    messages.push_back(line);
    if (Row && ScrollViewContent) {
        SceneObject& copy = gameObject().world().Instantiate(Row->gameObject());
        // The copy is switched on by itself, so the template row can stay hidden.
        copy.SetActive(true);
        copy.transform().SetParent(&ScrollViewContent->transform(), false);
        // Position and scale are relative to the parent, so they are set after the copy has been
        // placed under the scroll content.
        copy.transform().SetLocalPosition(Row->transform().localPosition());
        copy.transform().SetLocalScale(Vec3(1));
        Rows.emplace_back(copy.GetComponent<Text>());
    } else {
        // An empty entry still takes the line's place; without it the indexes of messages and Rows
        // would drift apart.
        Rows.emplace_back();
    }
    // Each call adds one line, so removing one is enough: with a maximum of 20, the 21st line
    // pushes out the oldest. The row's object is destroyed before its reference is erased, since
    // afterwards nothing here would lead to it.
    if (static_cast<int>(Rows.size()) > MaxMessageShowed) {
        messages.erase(messages.begin());
        if (Rows.front()) Destroy(Rows.front()->gameObject());
        Rows.erase(Rows.begin());
    }
    ChatSession* session = ChatSession::Of(manager.get());
    // Without a session it is unknown whether the chat is open, so nothing is counted and no sound
    // is played.
    if (session && !session->ChatOpen()) {
        ++UnreadMessages;
        if (BadgeUI) BadgeUI->SetActive(true);
        if (UnreadMessagesText) UnreadMessagesText->text = std::to_string(UnreadMessages);
        if (AudioSource* source = session->UiSource()) {
            source->clip = session->AlertClip();
            // A sound already playing is left to finish, so a burst of lines does not restart it
            // each time.
            if (!source->isPlaying()) source->Play();
        }
    }
}

void InRoomChat::ResetUnreadMessages() {
    UnreadMessages = 0;
    if (BadgeUI) BadgeUI->SetActive(false);
    if (UnreadMessagesText) UnreadMessagesText->text.clear();
}

void InRoomChat::ActOnPlayer(std::string pla, int code, const MessageInfo& info) {
    // Only the room server's word makes a sender a moderator: the stored "Moderator" of the
    // sender's device is its own to set.
    if (!info.senderIsModerator) {
        Log::Warningf("Ignored \"ActOnPlayer\" from player {}: not a moderator", info.senderActor);
        return;
    }
    // Checked again on arrival, although Parse sends no empty target: a player with neither a
    // stored name nor a nickname would match it.
    if (pla.empty()) return;
    // A player with no stored name goes by the "Driver" number the room knows.
    const std::string stored(Keys::Get(Keys::kPlayerName));
    const std::string& self = stored.empty() ? Net(*this).NickName() : stored;
    if (pla != self) return;
    Log::Infof("Moderator {} gave command {} to this player", Clean(info.senderNickName), code);
    CarryOut(code);
}

void InRoomChat::CarryOut(int code) {
    switch (code) {
        case Kick:
            // There is no lower limit: a reputation of 100 becomes -150. The loss is stored before
            // the connection and the scene are left.
            Keys::Set(Keys::kReputation, Keys::Get(Keys::kReputation) - kKickReputation);
            Net(*this).Disconnect();
            SceneManager::LoadScene(std::string(kMenuScene));
            break;
        case Reset:
            Settings::DeleteAll();
            Net(*this).Disconnect();
            Application::Quit();
            break;
        case Moderator:
            // The command is a switch: any value but 0 turns the role off, and 0 turns it on.
            if (Keys::Get(Keys::kModerator) != 0) {
                Keys::Set(Keys::kModerator, 0);
                // The announcement passes through Parse like typed text, but it begins with no
                // command word and so goes out as chat.
                SendMessageToChat("I AM NOT A MODERATOR NOW!");
            } else {
                Keys::Set(Keys::kModerator, 1);
                SendMessageToChat("I AM A MODERATOR NOW!");
            }
            break;
        case GiveMoney:
            Vrak::PlayerData::AddCurrency(kModeratorMoney);
            break;
        case Stats:
            // The figures go to the whole room as two ordinary chat lines, which count toward the
            // burst limit: a third Stats within 3 s has its second line dropped.
            SendMessageToChat(FormatN0(Keys::Get(Keys::kReputation), NumberCulture::Device()) + "R");
            SendMessageToChat(FormatN0(Keys::Get(Keys::kCurrency), NumberCulture::Device()) + "$");
            break;
        case Zero:
            Keys::Set(Keys::kReputation, kZeroReputation);
            // The amount is held in PlayerData as well as stored, so it is zeroed there and then
            // saved.
            Vrak::PlayerData::currency = 0;
            Vrak::PlayerData::SaveCurrency();
            Net(*this).Disconnect();
            SceneManager::LoadScene(std::string(kMenuScene));
            break;
        // The code arrives as a plain number, so one that matches no command does nothing.
        default:
            break;
    }
}

// The room chat: what a typed text becomes, how lines show and raise the badge, and which
// moderator commands a client carries out.
#include <gtest/gtest.h>

#include "common/Keys.h"
#include "online/ChatSession.h"
#include "online/InRoomChat.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Utf8.h"
#include "race/PlayerData.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;
using Kind = InRoomChat::Outgoing::Kind;

namespace {

// One typed text and what it must become. The code is compared for Command rows only, so the -1 in
// the other rows is never checked.
struct ParseCase {
    const char* text;
    bool moderator;
    Kind kind;
    const char* target;
    int code;
};

// The text is split at underscores: the first part is the command word, matched with its case, the
// second the target, and anything after that is dropped, so "Stats_Driver2_x" aims at "Driver2". A
// moderator's command word without a name sends nothing at all, while the same sort of text from
// an ordinary player, or with an unknown word, goes out as chat.
TEST(InRoomChatParse, ACommandNeedsAModeratorACommandWordAndAName) {
    const ParseCase cases[] = {
        {"Kick_Driver2", true, Kind::Command, "Driver2", InRoomChat::Kick},
        {"Kick_Driver2", false, Kind::Chat, "", -1},
        {"Hello_Driver2", true, Kind::Chat, "", -1},
        {"Kick", true, Kind::Nothing, "", -1},
        {"Kick_", true, Kind::Nothing, "", -1},  // would hit everyone without a stored name
        {"", true, Kind::Nothing, "", -1},
        {"", false, Kind::Nothing, "", -1},
        {"Stats_Driver2_x", true, Kind::Command, "Driver2", InRoomChat::Stats},
        {"Reset_Ann", true, Kind::Command, "Ann", InRoomChat::Reset},
        {"Moderator_Ann", true, Kind::Command, "Ann", InRoomChat::Moderator},
        {"GiveMoney_Ann", true, Kind::Command, "Ann", InRoomChat::GiveMoney},
        {"Zero_Ann", true, Kind::Command, "Ann", InRoomChat::Zero},
        {"kick_Ann", true, Kind::Chat, "", -1},
        {"hello there", false, Kind::Chat, "", -1},
    };
    for (const ParseCase& c : cases) {
        const auto out = InRoomChat::Parse(c.text, c.moderator);
        EXPECT_EQ(out.kind, c.kind) << c.text << (c.moderator ? " (moderator)" : "");
        EXPECT_EQ(out.target, c.target) << c.text;
        if (c.kind == Kind::Command) { EXPECT_EQ(out.code, c.code) << c.text; }
    }
}

// A nickname wins over the player number, and the number is used only when the nickname is empty.
TEST(InRoomChatLabel, NamesTheSender) {
    EXPECT_EQ(InRoomChat::SenderLabel({}), "anonymous");
    EXPECT_EQ(InRoomChat::SenderLabel({3, "", false, 0}), "player 3");
    EXPECT_EQ(InRoomChat::SenderLabel({3, "Ann", false, 0}), "Ann");
}

// The limit is 120 characters as utf8::Length counts them. Line breaks and tabs turn into single
// spaces, but markup is left as it was typed.
TEST(InRoomChatLabel, ALongLineIsCutAndStaysOnOneRow) {
    EXPECT_EQ(utf8::Length(InRoomChat::Clean(std::string(500, 'x'))), 120u);
    EXPECT_EQ(InRoomChat::Clean("a\nb\tc"), "a b c");
    EXPECT_EQ(InRoomChat::Clean("<color=red>hi</color>"), "<color=red>hi</color>") << "shown as typed";
}

// A session the tests can steer through its public fields. It has to be a Component as well as a
// ChatSession, because the chat is given its manager as a component reference.
class Session : public Component, public ChatSession {
public:
    bool open = false;
    Ref<AudioSource> source;
    // 2205 samples at 22050 Hz make a tenth of a second of sound; the tests only compare which
    // clip the source holds.
    std::shared_ptr<AudioClip> alert = std::make_shared<AudioClip>("Alert", 1, 22050, std::vector<float>(2205, 0.1f));
    bool Multiplayer() const override { return true; }
    bool ChatOpen() const override { return open; }
    AudioSource* UiSource() const override { return source.get(); }
    std::shared_ptr<AudioClip> AlertClip() const override { return alert; }
};

class InRoomChatLines : public ::testing::Test {
protected:
    // Also called again from inside a test to get a fresh chat. The world is not rebuilt then: the
    // earlier objects stay in it and the pointers move to the new ones.
    void SetUp() override {
        SceneObject& s = world.CreateObject("Session");
        session = &s.AddComponent<Session>();
        session->source = s.AddComponent<AudioSource>();
        session->source->playOnAwake = false;
        SceneObject& o = world.CreateObject("Chat");
        chat = &o.AddComponent<InRoomChat>();
        chat->manager = Ref<Component>(session);
        SceneObject& content = world.CreateObject("Content");
        SceneObject& row = content.CreateChild("Row");
        chat->Row = row.AddComponent<Text>();
        // The template lives inside the scroll content, next to the rows made from it. It stays
        // inactive so that it does not show as an extra line, but it still counts as a child.
        row.SetActive(false);
        chat->ScrollViewContent = content;
        chat->BadgeUI = world.CreateObject("Badge");
        chat->BadgeUI->SetActive(false);
        chat->UnreadMessagesText = world.CreateObject("Count").AddComponent<Text>();
        world.StepFrame();
    }
    // Hands a line straight to the receiving method, as if it had come from that actor. The time
    // travels with the message, so a test can space lines out without stepping the world.
    void Say(int actor, const std::string& nick, const std::string& line, double at = 0) {
        chat->Chat(line, MessageInfo{actor, nick, false, at});
    }
    TestWorld world;
    Session* session = nullptr;
    InRoomChat* chat = nullptr;
};

TEST_F(InRoomChatLines, ASixthLineDropsTheOldestAndItsRow) {
    // Six senders, ten seconds apart, so that only the limit of five lines can remove one, never
    // the limit on a single sender.
    for (int k = 1; k <= 6; ++k) Say(k, "P" + std::to_string(k), "line " + std::to_string(k), k * 10.0);
    // The rows are counted after a frame, so one whose destruction waits for the frame's end is
    // already gone from the child count.
    world.StepFrame();
    ASSERT_EQ(chat->messages.size(), 5u);
    ASSERT_EQ(chat->Rows.size(), 5u);
    EXPECT_EQ(chat->messages.front(), "P2: line 2");
    EXPECT_EQ(chat->messages.back(), "P6: line 6");
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(chat->Rows[i]);
        EXPECT_EQ(chat->Rows[i]->text, chat->messages[i]);
        EXPECT_TRUE(chat->Rows[i]->gameObject().activeSelf());
        EXPECT_EQ(chat->Rows[i]->transform().parent(), &chat->ScrollViewContent->transform());
    }
    EXPECT_EQ(chat->ScrollViewContent->transform().childCount(), 6) << "five rows and the template";
}

TEST_F(InRoomChatLines, TheBadgeCountsOnlyWhileThePanelIsClosed) {
    Say(2, "Ann", "hi");
    Say(2, "Ann", "there", 1);
    EXPECT_EQ(chat->UnreadMessages, 2);
    EXPECT_TRUE(chat->BadgeUI->activeSelf());
    EXPECT_EQ(chat->UnreadMessagesText->text, "2");
    EXPECT_EQ(session->source->clip, session->alert);
    // Resetting leaves the count text empty instead of "0", besides hiding the badge.
    chat->ResetUnreadMessages();
    EXPECT_FALSE(chat->BadgeUI->activeSelf());
    EXPECT_EQ(chat->UnreadMessagesText->text, "");
    // The clip is taken off the source so that the last check can only see one set by the next
    // line.
    session->source->clip.reset();
    session->open = true;
    Say(2, "Ann", "again", 2);
    EXPECT_EQ(chat->UnreadMessages, 0);
    EXPECT_FALSE(chat->BadgeUI->activeSelf());
    EXPECT_FALSE(session->source->clip) << "no alert while the chat is open";
}

TEST_F(InRoomChatLines, OneSenderCannotFloodTheList) {
    for (int k = 0; k < 8; ++k) Say(2, "Ann", "spam", 0.1 * k);
    // Bob's line carries 0.5 s, earlier than Ann's last at 0.7 s, yet it lands at the end: lines
    // stand in order of arrival, and what Ann sent does not hold him back.
    Say(3, "Bob", "hello", 0.5);
    ASSERT_EQ(chat->messages.size(), 5u);
    EXPECT_EQ(chat->messages.back(), "Bob: hello");
    Say(2, "Ann", "later", 10);
    EXPECT_EQ(chat->messages.back(), "Ann: later");
}

TEST_F(InRoomChatLines, OnlyAServerVouchedModeratorsCommandForThisPlayerIsCarriedOut) {
    Settings::SetString("PlayerName", "Driver3");
    Settings::SetInt("Reputation", 1000);
    struct Case {
        const char* name;
        std::string target;
        bool moderator;
        int reputation;
    };
    // The first three cases each break one condition: the moderator flag, the matching name, a
    // target that is not empty. The last one meets them all, and the kick takes 250 off: 1000
    // becomes 750.
    for (const Case& c : {Case{"NotVouched", "Driver3", false, 1000}, Case{"SomeoneElse", "Driver4", true, 1000},
                          Case{"Empty", "", true, 1000}, Case{"Vouched", "Driver3", true, 750}}) {
        SetUp();
        chat->ActOnPlayer(c.target, InRoomChat::Kick, MessageInfo{1, "Mod", c.moderator, 0});
        EXPECT_EQ(Settings::GetInt("Reputation"), c.reputation) << c.name;
        // Settings are shared by all the chats made here, so each case must start from 1000 again.
        Settings::SetInt("Reputation", 1000);
    }
    // Destructive commands need the server's word just the same.
    Settings::SetInt("Currency", 5000);
    // The target is this player's own name in these three calls, so the missing moderator flag is
    // the only thing that stops them.
    chat->ActOnPlayer("Driver3", InRoomChat::Zero, MessageInfo{1, "Mod", false, 0});
    chat->ActOnPlayer("Driver3", InRoomChat::GiveMoney, MessageInfo{1, "Mod", false, 0});
    chat->ActOnPlayer("Driver3", InRoomChat::Reset, MessageInfo{1, "Mod", false, 0});
    EXPECT_EQ(Settings::GetInt("Currency"), 5000);
    EXPECT_EQ(Settings::GetString("PlayerName"), "Driver3");
}

}  // namespace

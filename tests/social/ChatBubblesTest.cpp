/*
 * Fills a real chat bubble row with messages and checks what a player would see and what a tap
 * would do. Text goes in through LoadMedia, and the tests read back the label's plain text, links,
 * draw runs and rectangle sizes. Taps are sent to screen points taken from the draw runs, and an
 * address the row opens ends in a list instead of a browser. The fixture prepares the player's
 * profile and wakes the row before a test fills it. The typing dots are tested apart from this, in
 * a world of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Browser.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ChatBubbles.h"
#include "social/friends/MessageViewController.h"
#include "social/friends/NotificationViewController.h"
#include "social/friends/TypingAnimation.h"
#include "social/profile/OpenHyperlinks.h"
#include "social/profile/PellumManager.h"
#include "social/profile/ProfileController.h"
#include "support/TestWorld.h"

namespace {

using namespace tolvan;
using tolvan::testing::TestWorld;
using Corvin::MessageViewController;
using UiInput::Click;

// The shipped bubble row on a canvas at one pixel a unit, with the player "me" known to the
// profile manager and every browser start caught.
struct Bubbles : ::testing::Test {
    TestWorld world;
    // This and the canvas are references obtained from `world`, so `world` must stay declared
    // above them: members are initialised in the order of declaration.
    EventSystem& events = EventSystem::Of(world);
    SceneObject& canvas = world.CreateObject("Canvas");
    // Not owned. The helpers below go through this pointer, so a test that points it at another
    // row redirects Fill, body and LinkPoint together.
    MessageViewController* row = nullptr;
    std::vector<std::string> opened;

    Bubbles() {
        events.SetScreenSize({1920, 1080});
        canvas.AddComponent<Canvas>();
        SceneObject& profile = world.CreateObject("Profile");
        // The id is set before any message is loaded, since the bubble's colour depends on whether
        // the sender is this player.
        profile.AddComponent<Pellum::ProfileController>().SetUSER_ID("me");
        profile.AddComponent<Pellum::PellumManager>();
        SceneObject& object = scenes::BuildBubbleRow(canvas);
        object.SetActive(true);
        // Lets the row wake on its untouched template geometry, before the first Fill resizes
        // anything.
        world.StepFrame();
        row = object.GetComponent<MessageViewController>();
        Browser::SetLauncherOverride([this](const std::vector<std::string>& command) {
            // The address is the last argument of the launch command. Returning true reports a
            // successful start, though no process is run.
            opened.push_back(command.back());
            return true;
        });
    }
    // The hook is static and its lambda holds `this`, so it has to be removed before the fixture
    // goes away.
    ~Bubbles() override { Browser::SetLauncherOverride({}); }

    // The default sender differs from "me", so a plain Fill makes another user's bubble.
    void Fill(const std::string& body, const std::string& from = "ann") {
        Corvin::Message m;
        m.Key = "k1";
        m.BodyTXT = body;
        m.UserID = from;
        m.FullName = "Ann";
        m.DateCreated = "12/30/2026 01:00:00";
        row->LoadMedia(m);
    }
    Text& body() { return *row->BodyText; }
    // The screen centre of the first drawn piece of link `index`.
    Vec2 LinkPoint(int index) {
        // A link that wraps over several lines has several runs, and the first one is enough to
        // tap.
        for (const TextDrawRun& run : body().DrawRuns())
            if (run.link == index) return run.rect.center();
        // Used instead of ASSERT, which cannot return from a function with a result. The test goes
        // on with a default point but is already marked as failed.
        ADD_FAILURE() << "no link " << index;
        return {};
    }
};

TEST_F(Bubbles, AddressesBecomeShortenedLinksAndNothingElseDoes) {
    struct Case {
        std::string message;
        std::vector<std::pair<std::string, std::string>> links;  // id, shown text
    } cases[] = {
        {"go https://example.com/abcde now", {{"https://example.com/abcde", "https://example.com/abcde"}}},  // 25
        {"https://example.com/abcdefghij0123456789", {{"https://example.com/abcdefghij0123456789", "https://e...efghij0123456789"}}},
        {"https://example.com/abcdefgh", {{"https://example.com/abcdefgh", "https://example.com/abcdefgh"}}},  // 28
        {"https://example.com/abcdefghi", {{"https://example.com/abcdefghi", "https://e...le.com/abcdefghi"}}},
        {"at www.example.com today", {{"www.example.com", "www.example.com"}}},
        {"HTTP://EXAMPLE.COM/X", {{"HTTP://EXAMPLE.COM/X", "HTTP://EXAMPLE.COM/X"}}},
        {"example.com", {}},                    // a bare host
        {"http://my-site.com", {}},             // a hyphen before the first dot
        {"javascript:alert(1)", {}},
        {"<link=\"file:x\">a</link>", {}},
        {"<color=red>red</color>", {}},
        {"<link=\"javascript:x\">http://a.com</link>", {{"http://a.com", "http://a.com"}}},  // the escape never lengthens one
        {"x&y http://a.com/?q=1&r=2", {{"http://a.com/?q=1&r=2", "http://a.com/?q=1&r=2"}}},
        {"http://x.com/p and http://x.com/p", {{"http://x.com/p", "http://x.com/p"}, {"http://x.com/p", "http://x.com/p"}}},
    };
    for (const Case& c : cases) {
        Fill(c.message);
        EXPECT_EQ(body().plainText(), [&] {
            // What shows is the message as typed, each long address shortened.
            std::string shown = c.message;
            for (auto& [id, text] : c.links)
                if (id != text) shown.replace(shown.find(id), id.size(), text);
            return shown;
        }()) << c.message;
        // Compared as a whole list, so a missing, extra or reordered link fails, as does a link
        // whose id was shortened along with its text.
        std::vector<std::pair<std::string, std::string>> links;
        for (const TextLink& l : body().links()) links.emplace_back(l.id, l.text);
        EXPECT_EQ(links, c.links) << c.message;
        for (const TextDrawRun& run : body().DrawRuns()) {
            // A negative index marks text outside the links. Had a typed color tag taken effect,
            // its run would differ from the label's own colour.
            if (run.link < 0) {
                EXPECT_EQ(run.color, body().color) << "markup of the message itself shows as text: " << c.message;
            }
        }
    }
}

TEST_F(Bubbles, ATapOpensTheFullAddressOfItsLinkOnly) {
    // Three candidates, but only two are links: the typed tag has to stay plain text.
    Fill("see https://example.com/abcdefghij0123456789 and www.example.com or <link=\"file:x\">a</link>");
    ASSERT_EQ(body().links().size(), 2u);
    LogCapture log;
    Click(LinkPoint(0));
    Click(LinkPoint(1));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/abcdefghij0123456789", "https://www.example.com"}));
    EXPECT_EQ(log.Count("Click index = 0"), 1);
    EXPECT_EQ(log.Count("Click index = 1"), 1);

    // Beside every link, the injected one among them: logged, nothing opened.
    opened.clear();
    const Rect area = body().rectTransform()->ScreenRect();
    // Runs outside the label's rectangle are skipped, because a tap there would not land on the
    // label.
    for (const TextDrawRun& run : body().DrawRuns())
        if (run.link < 0 && area.Contains(run.rect.center())) Click(run.rect.center());
    // Proves that at least one of these taps reached the label. Otherwise the empty list below
    // would say nothing.
    EXPECT_GE(log.Count("Click index = -1"), 1);
    EXPECT_TRUE(opened.empty());

    // A link the label was given by anyone but the link maker opens nothing.
    body().text = "<link=\"file:///etc/passwd\">here</link> <link=\"http://a.com\">there</link>";
    // The text was set directly, not through LoadMedia. Both links are drawn and can be found, yet
    // even the ordinary http address must not open.
    Click(LinkPoint(0));
    Click(LinkPoint(1));
    EXPECT_TRUE(opened.empty());
}

TEST_F(Bubbles, TheBubbleFitsItsTextAndARecycledRowForgetsTheLastOne) {
    const float line = GlyphMetrics::kLineHeight * static_cast<float>(body().fontSize);
    const float areaWidth = row->TextRect->rect().width;
    // Measured before the first Fill, while the bubble still has its template width.
    const float padding = row->BubleRect->rect().width - row->StartBubbleWidth;  // both sides

    Fill("hello");
    const float oneText = row->TextRect->rect().height;
    const float oneBubble = row->BubleRect->rect().height;
    const float oneRow = row->MainRect->rect().height;
    EXPECT_FLOAT_EQ(oneText, line);
    EXPECT_FLOAT_EQ(row->BubleRect->rect().width, body().preferredWidth() + padding);
    // The row's height is half the bubble's plus the profile's, so a bubble that grows by two
    // lines makes the row grow by one.
    EXPECT_FLOAT_EQ(oneRow, oneBubble * 0.5f + row->ProfileRect->rect().height);
    EXPECT_FLOAT_EQ(row->BubleRect->anchoredPosition.y, row->BubleYPosition);

    std::string words;
    // Thirty words joined by single spaces, 4 + 29 * 5 = 149 characters, enough to wrap.
    for (int i = 0; i < 30; ++i) words += i ? " word" : "word";
    Fill(words);
    // Fatal, because the differences below are worked out for exactly three lines: two more than
    // the baseline.
    ASSERT_EQ(body().ComputeLayout().lineCount, 3);
    EXPECT_FLOAT_EQ(row->TextRect->rect().height - oneText, 2 * line);
    EXPECT_FLOAT_EQ(row->BubleRect->rect().height - oneBubble, 2 * line);
    EXPECT_FLOAT_EQ(row->MainRect->rect().height - oneRow, line);  // the bubble counts half
    // One short line takes its preferred width, while wrapped text is held to the full width of
    // the area. The padding is added in both cases.
    EXPECT_FLOAT_EQ(row->BubleRect->rect().width, areaWidth + padding);
    EXPECT_FLOAT_EQ(row->TextRect->rect().width, areaWidth);

    // Back to the one-line sizes. A row that added to its current size instead of its starting
    // size would stay too tall here.
    Fill("hello");
    EXPECT_FLOAT_EQ(row->TextRect->rect().height, oneText);
    EXPECT_FLOAT_EQ(row->BubleRect->rect().height, oneBubble);
    EXPECT_FLOAT_EQ(row->MainRect->rect().height, oneRow);

    // A row filled before it first wakes keeps the template's geometry, not its first fill's.
    MessageViewController* asleep = scenes::BuildBubbleRow(canvas).GetComponent<MessageViewController>();
    // From here `row` is the sleeping one, so the order is reversed: filled first, activated
    // after. It is not swapped back, as each test gets a fresh fixture.
    std::swap(row, asleep);
    Fill(words);
    row->gameObject().SetActive(true);
    world.StepFrame();
    Fill("hello");
    EXPECT_FLOAT_EQ(row->BubleRect->rect().height, oneBubble);
    EXPECT_FLOAT_EQ(row->MainRect->rect().height, oneRow);
}

TEST_F(Bubbles, OwnMessagesTakeTheirColourAndPeerNamesShowAsTyped) {
    Fill("mine", "me");
    EXPECT_EQ(row->BubleImage->color, row->MyBubbleColor);
    Fill("theirs", "ann");
    EXPECT_EQ(row->BubleImage->color, row->UserBubbleColor);
    // Without this the two colour checks above could both pass with a single shared colour.
    EXPECT_NE(row->MyBubbleColor, row->UserBubbleColor);

    // Built by hand because Fill always sets the same plain name.
    Corvin::Message m;
    m.UserID = "ann";
    m.FullName = "<b>Ann</b>";
    m.BodyTXT = "a & b";
    row->LoadMedia(m);
    EXPECT_EQ(row->UserNameText->plainText(), "<b>Ann</b>");
    EXPECT_EQ(body().plainText(), "a & b");
}

TEST(TypingDots, ADotWaitsItsDelayThenPulsesToItsMaximum) {
    EXPECT_FLOAT_EQ(Corvin::TypingAnimation::PingPong(0.5f, 2), 0.5f);
    // Past the length the value turns back: 3 is 1 beyond 2, so it gives 2 - 1 = 1. At 4, twice
    // the length, it is back at 0 and one period is over.
    EXPECT_FLOAT_EQ(Corvin::TypingAnimation::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Corvin::TypingAnimation::PingPong(4, 2), 0);

    TestWorld world(0.02f);
    auto& dot = world.CreateObject("Dot").AddComponent<Corvin::TypingAnimation>();
    dot.Delay = 0.2f;
    dot.Speed = 2;
    dot.MaxScaleValue = 1.5f;
    float largest = 0;
    // Ten frames of 0.02 s make up the whole delay, and the dot must stay at scale 0 through the
    // last of them.
    for (int frame = 1; frame <= 10; ++frame) {  // 0.2 s
        world.StepFrame();
        EXPECT_FLOAT_EQ(dot.transform().localScale().x, 0) << "frame " << frame;
    }
    world.StepFrames(5);
    EXPECT_TRUE(dot.CanAnimate) << "pulsing within a few frames of its delay";
    // One period is 2 * 1.5 / 2 = 1.5 s, so 2 s are sure to include a peak.
    for (int frame = 0; frame < 100; ++frame) {  // two seconds: more than one period
        world.StepFrame();
        const float s = dot.transform().localScale().x;
        // The phase follows the world's time plus the delay, not the time since the pulse began.
        // At 0.6 s it is (0.6 + 0.2) * 2 = 1.6, which is 0.1 past the maximum and gives 1.4.
        EXPECT_FLOAT_EQ(s, Corvin::TypingAnimation::PingPong((world.time() + dot.Delay) * dot.Speed, dot.MaxScaleValue));
        largest = std::max(largest, s);
    }
    // The scale moves by 0.02 * 2 = 0.04 a frame, so a frame can miss the exact peak, but by less
    // than the tolerance.
    EXPECT_NEAR(largest, 1.5f, 0.05f);

    // Hidden before its delay ran out, a dot waits it again when shown, rather than never.
    auto& late = world.CreateObject("Late").AddComponent<Corvin::TypingAnimation>();
    late.Delay = 0.4f;
    // Shown for 0.1 s of its 0.4 s delay, then hidden for 0.6 s, longer than the whole delay. The
    // last 25 frames are 0.5 s, enough for a full new wait.
    world.StepFrames(5);
    late.gameObject().SetActive(false);
    world.StepFrames(30);
    late.gameObject().SetActive(true);
    world.StepFrames(25);
    EXPECT_TRUE(late.CanAnimate);
}

}  // namespace

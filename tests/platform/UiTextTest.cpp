#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// A run as "text|flags|#RRGGBBAA|size|link" so a whole parse compares in one line.
std::string Describe(const RichText& rich) {
    std::string out;
    for (auto& r : rich.runs) {
        Color32 c = ToColor32(r.color);
        out += "[" + r.text + "|" + (r.bold ? "b" : "") + (r.italic ? "i" : "") + (r.underline ? "u" : "") + "|" +
               fmt::format("#{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a) + "|" + fmt::format("{}", r.size) + "|" +
               std::to_string(r.link) + "]";
    }
    return out;
}

struct MarkupCase {
    const char* source;
    const char* runs;
};

// Tags change the style from where they stand until they are closed, and neighbouring runs with
// the same style merge into one. A percentage is taken of the base size, so 50% of 20 gives 10. A
// colour without alpha digits is opaque, and the short form with # is closed by the ordinary color
// tag. A link holds its index in the list of links, or -1 for none.
TEST(UiRichText, TagsBecomeRuns) {
    const MarkupCase cases[] = {
        {"plain", "[plain||#FFFFFFFF|20|-1]"},
        {"a<b>b</b>c", "[a||#FFFFFFFF|20|-1][b|b|#FFFFFFFF|20|-1][c||#FFFFFFFF|20|-1]"},
        {"<b><i>x</i></b>", "[x|bi|#FFFFFFFF|20|-1]"},
        {"<color=#FF000080>x</color>y", "[x||#FF000080|20|-1][y||#FFFFFFFF|20|-1]"},
        {"<color=#00FF00>x</color>", "[x||#00FF00FF|20|-1]"},
        {"<color=red>x</color>", "[x||#FF0000FF|20|-1]"},
        {"<color=\"orange\">x</color>", "[x||#FFA500FF|20|-1]"},
        {"<size=30>big</size>small", "[big||#FFFFFFFF|30|-1][small||#FFFFFFFF|20|-1]"},
        {"<size=50%>half</size>", "[half||#FFFFFFFF|10|-1]"},
        {"<#7f7fe5><u><link=\"https://a.b\">a.b</link></u></color>", "[a.b|u|#7F7FE5FF|20|0]"},
        {"<b>same</b><b>style</b>", "[samestyle|b|#FFFFFFFF|20|-1]"},
        // What is not a tag we know stays as text.
        {"<foo>bar", "[<foo>bar||#FFFFFFFF|20|-1]"},
        {"</b>x", "[</b>x||#FFFFFFFF|20|-1]"},
        {"a < b > c", "[a < b > c||#FFFFFFFF|20|-1]"},
        {"<color=nope>x", "[<color=nope>x||#FFFFFFFF|20|-1]"},
        {"<<b>x</b>", "[<||#FFFFFFFF|20|-1][x|b|#FFFFFFFF|20|-1]"},
        {"open <b>never closed", "[open ||#FFFFFFFF|20|-1][never closed|b|#FFFFFFFF|20|-1]"},
    };
    TextStyle base{Color::white(), 20};
    for (const auto& c : cases) EXPECT_EQ(Describe(ParseRichText(c.source, base)), c.runs) << c.source;
}

// The bold tag splits the first link into two runs, yet its text is collected across both. Links
// are numbered in the order they open, and the id may be written with or without quotes.
TEST(UiRichText, LinksCollectTheirIdAndText) {
    RichText rich = ParseRichText(R"(see <link="one">first <b>bold</b></link> and <link=two>second</link>)", {});
    ASSERT_EQ(rich.links.size(), 2u);
    EXPECT_EQ(rich.links[0].id, "one");
    EXPECT_EQ(rich.links[0].text, "first bold");
    EXPECT_EQ(rich.links[1].id, "two");
    EXPECT_EQ(rich.links[1].text, "second");
    EXPECT_EQ(rich.plainText(), "see first bold and second");
}

// Escaping and then parsing has to give back the same text, including text that already holds
// entities: typed &lt; must show as those four characters, not as a bracket. White runs show that
// the colour tag stayed plain text.
TEST(UiRichText, EscapedPeerTextShowsAsTypedAndOpensNoTag) {
    const char* typed[] = {"<color=red>x</color>", "<link=\"file:x\">a</link>", "a & b &lt; c", "&amp;<<b>", ""};
    for (const char* t : typed) {
        RichText rich = ParseRichText(EscapeRichText(t), {});
        EXPECT_EQ(rich.plainText(), t);
        EXPECT_TRUE(rich.links.empty()) << t;
        for (auto& r : rich.runs) EXPECT_EQ(r.color, Color::white()) << t;
    }
    // Escaped text inside markup a program wrote: the link id is the text as typed.
    RichText link = ParseRichText("<link=\"" + EscapeRichText("https://a.b/?x=1&y=2") + "\">a&amp;b</link>", {});
    ASSERT_EQ(link.links.size(), 1u);
    EXPECT_EQ(link.links[0].id, "https://a.b/?x=1&y=2");
    EXPECT_EQ(link.links[0].text, "a&b");
}

TEST(UiRichText, WithoutRichTextTheMarkupIsShown) {
    RichText rich = ParseRichText("<b>x</b>", {}, false);
    ASSERT_EQ(rich.runs.size(), 1u);
    EXPECT_EQ(rich.runs[0].text, "<b>x</b>");
    EXPECT_FALSE(rich.runs[0].bold);
}

// Six characters of 5 pixels fit in 30. "aaaa bbbb" would need nine, so the line breaks at the
// space, which is dropped. The ten letters have no space to break at and split into six and four.
TEST(UiRichText, WrapsAtSpacesAndBreaksLongWords) {
    RichText rich = ParseRichText("aaaa bbbb cc\ndddddddddd", {Color::white(), 10});  // 5 px per character
    TextLayoutOptions o;
    o.area = {30, 1000};  // six characters a line
    TextBlock block = LayOutText(rich, o);
    // A line may consist of several pieces, so they are joined by their line index before
    // comparing.
    std::vector<std::string> lines(block.lineCount);
    for (auto& p : block.pieces) lines[p.line] += p.text;
    EXPECT_EQ(lines, (std::vector<std::string>{"aaaa", "bbbb", "cc", "dddddd", "dddd"}));
    EXPECT_TRUE(block.fits);

    // Two lines take 24 of the 30 and a third would need 36. Lines that do not fit are left out of
    // the count, and fits turns false.
    o.area = {30, 30};  // room for two lines of 12
    block = LayOutText(rich, o);
    EXPECT_EQ(block.lineCount, 2);
    EXPECT_FALSE(block.fits);
}

// A 400x100 label at (100, 500) with 20-pixel type: each character is 10 pixels wide, a line 24 high.
struct UiLabel : ::testing::Test {
    TestWorld world;
    EventSystem& events = EventSystem::Of(world);
    SceneObject& canvasObject = world.CreateObject("Canvas");
    Text* label = nullptr;
    UiLabel() {
        events.SetScreenSize({1920, 1080});
        canvasObject.AddComponent<Canvas>();
        RectTransform& rt = RectTransform::Create(canvasObject, "Label");
        // Anchors and pivot all sit at the lower left, so the position is the label's corner in
        // screen pixels.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {100, 500};
        rt.sizeDelta = {400, 100};
        label = &rt.gameObject().AddComponent<Text>();
        label->fontSize = 20;
    }
};

// The probes sit one pixel either side of each edge of the first link. On the second line the link
// is four characters wide and ends at x 140, so 145 misses it.
TEST_F(UiLabel, FindsTheLinkUnderAPoint) {
    label->text = "Go <link=\"a\">here</link> now\n<link=\"b\">next</link> line";
    // Line one spans y 576..600: "Go " is 30 wide, so link 0 covers x 130..170.
    const std::pair<Vec2, int> probes[] = {
        {{131, 590}, 0}, {{169, 577}, 0}, {{129, 590}, -1}, {{171, 590}, -1}, {{135, 601}, -1},
        {{105, 560}, 1},  // the second line, y 552..576
        {{145, 560}, -1}, {{700, 590}, -1},
    };
    for (auto [point, link] : probes) EXPECT_EQ(label->FindLinkAt(point), link) << point.x << "," << point.y;
    EXPECT_EQ(label->links()[1].id, "b");
}

// The label's centre is (300, 550), and 40x24 around it gives the link's box. At half scale the
// centre moves to (150, 275) and the box to x 140 to 160, so the old point misses. Points are
// always given in screen pixels, not canvas units.
TEST_F(UiLabel, LinksMoveWithTheAlignmentAndTheCanvasScale) {
    label->text = "<link=\"x\">abcd</link>";  // 40 wide, 24 high
    label->alignment = TextAnchor::MiddleCenter;
    EXPECT_EQ(label->FindLinkAt({290, 550}), 0);   // 280..320, 538..562
    EXPECT_EQ(label->FindLinkAt({275, 550}), -1);
    events.SetScreenSize({960, 540});              // everything at half size
    EXPECT_EQ(label->FindLinkAt({145, 275}), 0);
    EXPECT_EQ(label->FindLinkAt({290, 550}), -1);
    auto runs = label->DrawRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FLOAT_EQ(runs[0].pixelSize, 10);
    EXPECT_FLOAT_EQ(runs[0].rect.width, 20);
}

// A click beside the link still reaches the handler, which sees -1; deciding whether a link was
// hit is left to it.
TEST_F(UiLabel, ClickOnTheLabelReachesItsHandlerWithThePoint) {
    struct LinkOpener : Component, PointerClickHandler {
        std::vector<int> opened;
        void OnPointerClick(PointerEventData& data) override {
            opened.push_back(GetComponent<Text>()->FindLinkAt(data.position));
        }
    };
    label->text = "Go <link=\"a\">here</link>";
    auto& opener = label->gameObject().AddComponent<LinkOpener>();
    UiInput::Click({150, 590});
    UiInput::Click({110, 590});
    EXPECT_EQ(opener.opened, (std::vector<int>{0, -1}));
}

// Both directions limit the size. At 80 one line is 400 wide and 96 high, and 81 would be 405
// wide. With three lines the height decides, since 28 would need 100.8. The maximum caps the
// result even where more would fit, and with bestFit off fontSize is used.
TEST_F(UiLabel, BestFitPicksTheLargestSizeThatFits) {
    label->text = "abcdefghij";  // ten characters in 400 x 100
    label->bestFit = true;
    label->resizeTextMinSize = 10;
    label->resizeTextMaxSize = 200;
    EXPECT_EQ(label->shownFontSize(), 80) << "5 x 80 = 400 wide";
    label->text = "abcdefghij\nabcdefghij\nabcdefghij";
    EXPECT_EQ(label->shownFontSize(), 27) << "three lines of 1.2 x 27 = 97.2 high";
    label->resizeTextMaxSize = 20;
    EXPECT_EQ(label->shownFontSize(), 20);
    label->bestFit = false;
    EXPECT_EQ(label->shownFontSize(), 20);
}

// The label's own colour, alpha included, applies to text outside a colour tag. The second run
// starts one character in, at 100 + 10 = 110.
TEST_F(UiLabel, DrawRunsCarryColourAndGroupAlpha) {
    label->text = "a<color=#FF0000>b</color>";
    label->color = Color{1, 1, 1, 0.5f};
    auto runs = label->DrawRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(runs[0].color.a, 0.5f);
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1})) << "a colour tag gives its own alpha";
    EXPECT_FLOAT_EQ(runs[1].rect.x, 110);
    EXPECT_EQ(label->plainText(), "ab");
}

// The width is that of the longest line, 8 x 10, and the height counts lines, 2 x 24. The long
// word has no spaces and breaks after 40 characters, which again makes two lines.
TEST_F(UiLabel, PreferredSizeMeasuresTheText) {
    label->text = "abc\nabcdefgh";
    EXPECT_FLOAT_EQ(label->preferredWidth(), 80);
    EXPECT_FLOAT_EQ(label->preferredHeight(), 48);
    label->text = std::string(60, 'x');  // 600 wide: wraps in 400 to two lines
    EXPECT_FLOAT_EQ(label->preferredHeight(), 48);
}

}  // namespace

// Names that other players send reach the name tags, the standings and the terminal.
#include <gtest/gtest.h>

#include "race/RaceManager.h"

namespace {

// One name as the bytes a peer sends and the exact text ShownName must give back; the name field
// only labels the case.
struct NameCase {
    const char* name;
    std::string received;
    std::string shown;
};

class ShownName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ShownName, KeepsTextAndDropsWhatCouldControlATerminalOrMarkup) {
    EXPECT_EQ(Vrak::RaceManager::ShownName(GetParam().received), GetParam().shown) << GetParam().name;
}

// Literals such as "\x9b" "2J" are split because a hex escape swallows each hex digit after it,
// and 2 is one. In the long case, 31 letters and a two-byte character make 33 bytes; the expected
// text ends after the 31 letters, so the cut falls before that character and not inside it.
INSTANTIATE_TEST_SUITE_P(
    Peers, ShownName,
    ::testing::Values(NameCase{"Plain", "Ann", "Ann"}, NameCase{"Accents", "Zo\xc3\xab \xc3\x85sa", "Zo\xc3\xab \xc3\x85sa"},
                      NameCase{"EscapeSequence", "\x1b[2J\x1b[31mBob", "[2J[31mBob"},
                      NameCase{"NewlinesAndTabs", "Al\r\n\tice", "Alice"}, NameCase{"Delete", "Cy\x7f", "Cy"},
                      NameCase{"EightBitControlAsUtf8", "Dee\xc2\x9b" "2J", "Dee2J"},
                      NameCase{"EightBitControlAsRawByte", "Eve\x9b" "2J", "Eve2J"},
                      NameCase{"BrokenSequence", "Fay\xe2\x82", "Fay"},
                      NameCase{"Markup", "<color=red>Gus</color>", "color=redGus/color"},
                      NameCase{"LongNameCutOnACharacter", std::string(31, 'a') + "\xc3\xab" + "zz",
                               std::string(31, 'a')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Checks how Localization reads a comma-separated text table, picks a language column and fills
 * the labels of a scene. Each TextTable test writes its own Various.txt into a temporary resource
 * root, then spawns a Localization and either asks it for lines directly or steps a frame so that
 * it settles its language first. That language comes from a scene's forced value, the stored
 * setting or the device's locale variables. The final test reads the game's own table instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/assets/Resources.h"
#include "race/Localization.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;
using Vrak::Localization;

namespace {

// A text widget as far as the table is concerned.
class Label : public Component {
public:
    std::string text;
    void SetText(std::string t) { text = std::move(t); }
    // The table holds its labels as plain Component references, which have no SetText, so the
    // method is offered under its name.
    static void BindMethods(MethodTable<Label>& t) { t.Bind("SetText", &Label::SetText); }
};

constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Runs each test against its own text table and a clean locale environment.
class TextTable : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = Resources::Root();
        for (const char* v : kLocaleVariables) {
            const char* value = std::getenv(v);
            // An unset variable is saved as nullopt, apart from an empty one, so TearDown can
            // unset it again rather than leave it set to nothing.
            savedLocale_.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(v);
        }
        // Naming the directory after the running test keeps tests from overwriting each other's
        // table.
        dir_ = std::filesystem::temp_directory_path() /
               ("tolvan-text-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
        Resources::SetRoot(dir_);
    }
    void TearDown() override {
        // The resource root is put back before the directory it points to is deleted.
        Resources::SetRoot(savedRoot_);
        for (auto& [name, value] : savedLocale_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        std::filesystem::remove_all(dir_);
    }
    // Binary mode writes line endings exactly as given, which the carriage return test relies on.
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    void WriteTable(const std::string& text) { std::ofstream(dir_ / "Various.txt", std::ios::binary) << text; }

    TestWorld world;

private:
    std::filesystem::path savedRoot_, dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedLocale_;
};

constexpr const char* kTable =
    "zero,zero,zéro,nul,zero\n"
    "uno,one,un,een,um\n"
    "short,only two\n"
    "blank,,vide,leeg,vazio";

TEST_F(TextTable, ALineAnswersInEachOfTheFiveLanguages) {
    WriteTable(kTable);
    // No frame runs in this test, so lines must be readable right after the spawn, in whatever
    // language the field holds.
    auto& text = world.Spawn<Localization>("Texts");
    const char* expected[] = {"uno", "one", "un", "een", "um"};
    for (int language = 0; language < 5; ++language) {
        text.Language = language;
        EXPECT_EQ(text.LocalizeString(1), expected[language]) << "language " << language;
    }
    text.Language = 2;
    EXPECT_EQ(text.LocalizeString(0), "zéro") << "lines count from 0";
}

TEST_F(TextTable, CarriageReturnsOfAWindowsFileAreNotPartOfTheText) {
    WriteTable("zero,zero,zéro,nul,zero\r\nuno,one,un,een,um\r\n");
    auto& text = world.Spawn<Localization>("Texts");
    // Column 4 is the last one, so it is the one that would pick up a stray carriage return.
    text.Language = 4;
    EXPECT_EQ(text.LocalizeString(0), "zero");
    EXPECT_EQ(text.LocalizeString(1), "um");
}

TEST_F(TextTable, AMissingLineOrColumnGivesAnEmptyTextLoggedOncePerLine) {
    WriteTable(kTable);
    auto& text = world.Spawn<Localization>("Texts");
    text.Language = 4;
    LogCapture log;
    EXPECT_EQ(text.LocalizeString(99), "");
    EXPECT_EQ(text.LocalizeString(99), "");
    EXPECT_EQ(log.Count("Line 99 "), 1);
    EXPECT_EQ(text.LocalizeString(2), "") << "a line with two columns has no Portuguese text";
    EXPECT_EQ(text.LocalizeString(-1), "");
    EXPECT_EQ(log.lines().size(), 3u);

    log.Clear();
    text.Language = 1;
    EXPECT_EQ(text.LocalizeString(3), "") << "an empty column is a text, not a fault";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextTable, TheScenesLabelsAreFilledOnTheFirstFrame) {
    WriteTable(kTable);
    Settings::SetInt("Language", 3);
    auto& label = world.Spawn<Label>("Title");
    auto& text = world.Spawn<Localization>("Texts");
    text.words = {{Ref<Component>(label), 1}};
    world.StepFrame();
    EXPECT_EQ(text.Language, 3);
    EXPECT_EQ(label.text, "een");
}

TEST_F(TextTable, TheFirstStartTakesTheDevicesLanguageAndStoresIt) {
    WriteTable(kTable);
    struct Case {
        const char* variable;
        const char* locale;
        int column;
    };
    for (const Case& c : {Case{"LANG", "it_IT.UTF-8", 0}, Case{"LANG", "fr_FR.UTF-8", 2}, Case{"LANG", "nl_BE", 3},
                          Case{"LANG", "pt_BR.UTF-8", 4}, Case{"LANG", "de_DE.UTF-8", 1}, Case{"LANG", "en_GB", 1},
                          Case{"LANG", "C", 1}, Case{"LC_ALL", "fr_CA.UTF-8", 2}, Case{nullptr, nullptr, 1}}) {
        // Without this the language stored by the previous case would be found and the locale
        // never consulted.
        Settings::DeleteAll();
        for (const char* v : kLocaleVariables) unsetenv(v);
        if (c.variable) setenv(c.variable, c.locale, 1);
        auto& text = world.Spawn<Localization>("Texts");
        world.StepFrame();
        // The default of -1 tells a language that was not stored apart from column 0, Italian.
        // German and "C" have no column and fall back to 1, English.
        EXPECT_EQ(Settings::GetInt("Language", -1), c.column) << (c.locale ? c.locale : "no locale");
        EXPECT_EQ(text.Language, c.column);
    }
}

TEST_F(TextTable, AStoredLanguageOutlastsTheDeviceUntilASceneForcesAnother) {
    WriteTable(kTable);
    Settings::SetInt("Language", 3);
    setenv("LANG", "fr_FR.UTF-8", 1);
    auto& first = world.Spawn<Localization>("Texts");
    world.StepFrame();
    EXPECT_EQ(first.Language, 3);

    auto& forced = world.Spawn<Localization>("Forced");
    forced.ForceLanguage = true;
    forced.Language = 4;
    // A forced scene overwrites the stored 3 with its own 4, and the scene object spawned after it
    // picks that up without forcing anything.
    world.StepFrame();
    EXPECT_EQ(Settings::GetInt("Language"), 4);

    auto& later = world.Spawn<Localization>("Later");
    world.StepFrame();
    EXPECT_EQ(later.Language, 4);
    EXPECT_EQ(later.LocalizeString(1), "um");
}

TEST_F(TextTable, AStoredLanguageOutsideTheTableReadsAsEnglish) {
    WriteTable(kTable);
    for (int stored : {5, -1, 1000}) {
        SCOPED_TRACE(stored);
        Settings::SetInt("Language", stored);
        auto& texts = world.Spawn<Localization>("Texts");
        world.StepFrame();
        EXPECT_EQ(texts.Language, 1);
        EXPECT_EQ(texts.LocalizeString(1), "one");
    }
}

// The table the game ships: every line up to the last one read holds five texts.
TEST(ShippedTextTable, EveryLineHoldsFiveNonEmptyTexts) {
    auto table = Resources::LoadText("Various");
    ASSERT_TRUE(table);
    int lines = 0;
    size_t start = 0;
    // Start may equal the size, so a newline at the very end of the file would count as one more,
    // empty line and fail the column check.
    while (start <= table->size()) {
        size_t end = table->find('\n', start);
        std::string line = table->substr(start, end == std::string::npos ? std::string::npos : end - start);
        int columns = 1, emptyColumns = 0;
        size_t from = 0;
        // A comma found right where a column starts means that column is empty: in "blank,,vide"
        // the second search starts at 6 and finds a comma at 6. The last column has no comma after
        // it and is checked separately below.
        for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1, ++columns)
            if (comma == from) ++emptyColumns;
        if (from == line.size()) ++emptyColumns;
        EXPECT_EQ(columns, 5) << "line " << lines << ": " << line;
        EXPECT_EQ(emptyColumns, 0) << "line " << lines << ": " << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << "line " << lines;
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    EXPECT_EQ(lines, 146) << "lines 0 to 145, the highest the game reads";
}

}  // namespace

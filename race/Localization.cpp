/*
 * Settles the language column first and then fills the scene's labels, in that order because
 * Lookup reads Language. The setting is shared through the stored key, while the component keeps
 * its own checked copy. LocalizeString and Localize both load the table and pass it to Lookup,
 * which cuts out one cell. Failures are logged once per line, table or component, so repeated
 * calls do not flood the log.
 */
#include "race/Localization.h"

#include <optional>

#include "common/Keys.h"
#include "common/SystemLanguage.h"
#include "platform/assets/Resources.h"

namespace Vrak {

int Localization::ColumnForSystemLanguage(std::string_view code) {
    if (code == "it") return 0;
    if (code == "fr") return 2;
    if (code == "nl") return 3;
    if (code == "pt") return 4;
    return 1;
}

void Localization::Start() {
    InitializeLocalization();
    Localize();
}

void Localization::InitializeLocalization() {
    // A forced language overwrites the stored choice, whereas the device language is consulted
    // only when nothing is stored yet.
    if (ForceLanguage) {
        Keys::Set(Keys::kLanguage, Language);
    } else if (!Settings::HasKey(Keys::kLanguage.name)) {
        Keys::Set(Keys::kLanguage, ColumnForSystemLanguage(SystemLanguageCode()));
    }
    Language = Keys::Get(Keys::kLanguage);
    // A column the table does not have would leave every text empty: English instead.
    if (Language < 0 || Language >= kLanguageCount) {
        Log::Warningf("Stored language {} is not one of the {} languages: English is used", Language, kLanguageCount);
        // Only the field is corrected; the stored value stays as it is.
        Language = Keys::kLanguage.missing;
    }
}

// Read afresh on every call: a scene asks a few times per screen change, not per frame.
std::optional<std::string> Localization::LoadTable() {
    auto table = Resources::LoadText(LocalizationFileName);
    if (!table && !reportedTable_) {
        Log::Errorf("Text table \"{}\" not found", LocalizationFileName);
        reportedTable_ = true;
    }
    return table;
}

std::string Localization::LocalizeString(int _line) {
    auto table = LoadTable();
    return table ? Lookup(*table, _line) : std::string();
}

void Localization::Localize() {
    // One load serves the whole list of labels.
    auto table = LoadTable();
    if (!table) return;
    for (const Words& word : words) {
        if (!word.TextUI) continue;
        Value text = Lookup(*table, word.Line);
        if (word.TextUI->CallMethod("SetText", std::span<const Value>(&text, 1)) != CallStatus::Called &&
            !reportedWidget_) {
            Log::Warningf("Label of line {} on \"{}\" takes no text", word.Line, word.TextUI->name());
            reportedWidget_ = true;
        }
    }
}

std::string Localization::Lookup(std::string_view table, int line) {
    constexpr size_t npos = std::string_view::npos;
    std::optional<std::string_view> text;
    if (line >= 0 && Language >= 0) {
        size_t start = 0;
        for (int i = 0; i < line && start != npos; ++i) {
            size_t end = table.find('\n', start);
            start = end == npos ? npos : end + 1;
        }
        if (start != npos) {
            // Lines end at '\n' alone; a '\r' left by a CRLF file is not part of the text.
            std::string_view row = table.substr(start, table.find('\n', start) - start);
            if (row.ends_with('\r')) row.remove_suffix(1);
            size_t column = 0;
            for (int i = 0; i < Language && column != npos; ++i) {
                size_t comma = row.find(',', column);
                column = comma == npos ? npos : comma + 1;
            }
            // In the last column find returns npos, and the oversized count makes substr run to
            // the end of the row. A cell that exists but is empty still sets text, so it is
            // returned without a warning.
            if (column != npos) text = row.substr(column, row.find(',', column) - column);
        }
    }
    if (!text) {
        // insert reports true only for a line number not seen before, which limits the warning to
        // one per line.
        if (reportedLines_.insert(line).second)
            Log::Warningf("Line {} of \"{}\" has no text for language {}", line, LocalizationFileName, Language);
        return {};
    }
    return std::string(*text);
}

}  // namespace Vrak

#pragma once
// Texts by line number from the table "Various": one line per text, one comma-separated
// column per language (0 Italian, 1 English, 2 French, 3 Dutch, 4 Portuguese).
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/Platform.h"

namespace Vrak {

class Localization : public Component {
public:
    // A fixed label of the scene: the widget receives its text through its "SetText" method.
    struct Words {
        Ref<Component> TextUI;
        int Line = 0;
    };

    static constexpr int kLanguageCount = 5;

    int Language = 0;
    bool ForceLanguage = false;
    std::string LocalizationFileName = "Various";
    std::vector<Words> words;

    void Start() override;

    // Column `Language` of line `_line`; empty (logged once per line) when the table has no such text.
    std::string LocalizeString(int _line);
    void InitializeLocalization();
    void Localize();

    // The column for a device language code: Italian 0, French 2, Dutch 3, Portuguese 4, else English 1.
    static int ColumnForSystemLanguage(std::string_view code);

private:
    std::optional<std::string> LoadTable();
    std::string Lookup(std::string_view table, int line);
    std::set<int> reportedLines_;
    bool reportedTable_ = false;
    bool reportedWidget_ = false;
};

}  // namespace Vrak

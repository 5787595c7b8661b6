/*
 * Takes the first non-empty of three locale variables and cuts its leading letters down to a
 * lower-case code. A variable that is unset and one that is set but empty count alike.
 */
#include "common/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace Vrak {
namespace {

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// "pt_BR.UTF-8" -> "pt"; "nl:en" -> "nl".
std::string LanguagePart(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

}  // namespace

std::string SystemLanguageCode() {
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Variable(name);
        if (!locale.empty()) break;
    }
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return {};
    // Reached only past the C/POSIX return above, so LANGUAGE has no effect under LANG=C. A list
    // with no leading letter, such as ":en", falls through to the locale.
    if (std::string_view list = Variable("LANGUAGE"); !list.empty()) {
        if (std::string code = LanguagePart(list); !code.empty()) return code;
    }
    return LanguagePart(locale);
}

}  // namespace Vrak

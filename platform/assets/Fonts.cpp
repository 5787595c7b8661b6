/*
 * Turns a font name into a file path, trying the name itself as a path first and then the font
 * folders in order of preference.
 */
#include "platform/assets/Fonts.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/assets/Resources.h"

namespace tolvan::Fonts {

std::string FindFile(const std::string& font) {
    // With an error_code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    const std::string name = font.empty() ? "DejaVuSans" : font;
    if (std::filesystem::is_regular_file(name, ec)) return name;
    std::vector<std::string> files{name};
    if (std::filesystem::path(name).extension() != ".ttf") files.push_back(name + ".ttf");
    std::vector<std::filesystem::path> folders;
    if (const char* own = std::getenv("TOLVAN_FONTS")) folders.emplace_back(own);
    folders.push_back(Resources::Root() / "Fonts");
    folders.emplace_back("/usr/share/fonts/truetype/dejavu");
    folders.emplace_back("/usr/share/fonts/dejavu");
    folders.emplace_back("/usr/local/share/fonts");
    // Folders are the outer loop, so either spelling in an earlier folder beats an exact match in
    // a later one.
    for (const auto& folder : folders)
        for (const auto& file : files) {
            auto path = folder / file;
            if (std::filesystem::is_regular_file(path, ec)) return path.string();
        }
    return {};
}

}  // namespace tolvan::Fonts

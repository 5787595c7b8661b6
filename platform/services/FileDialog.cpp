/*
 * Finds the files of given extensions under a few folders and returns them as one sorted list. The
 * single-extension form wraps its argument in a vector and calls the other, which walks the
 * folders in turn and gathers matches in a set. The set does both the sorting and the removal of
 * duplicates. File system errors go into error codes and shorten the list instead of being
 * reported.
 */
#include "platform/services/FileDialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <system_error>

namespace tolvan::FileDialog {

namespace fs = std::filesystem;

namespace {
bool SameExtension(const fs::path& file, std::string_view extension) {
    const std::string e = file.extension().string();
    // The four-iterator form also compares lengths, so ".jp" does not match ".jpg". The dot is
    // part of the extension on both sides.
    return std::equal(e.begin(), e.end(), extension.begin(), extension.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}
bool AnyExtension(const fs::path& file, const std::vector<std::string>& extensions) {
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& e) { return SameExtension(file, e); });
}
bool Hidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return !name.empty() && name[0] == '.';
}
}  // namespace

fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path();
}

std::vector<fs::path> ListFiles(const std::vector<fs::path>& folders, std::string_view extension, int maxDepth,
                                std::size_t maxCount) {
    return ListFiles(folders, std::vector<std::string>{std::string(extension)}, maxDepth, maxCount);
}

std::vector<fs::path> ListFiles(const std::vector<fs::path>& folders, const std::vector<std::string>& extensions, int maxDepth,
                                std::size_t maxCount) {
    std::set<fs::path> found;
    // Folders are walked in turn; a cap on what one walk visits keeps a huge tree from stalling the menu.
    constexpr std::size_t kVisitLimit = 20000;
    for (const fs::path& folder : folders) {
        std::error_code error;
        if (folder.empty() || !fs::is_directory(folder, error)) continue;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
        std::size_t visited = 0;
        // The limit counts every entry visited, folders included, and starts again for each
        // folder. An error while stepping ends this folder's walk but keeps what was found.
        for (; !error && it != end && visited < kVisitLimit; it.increment(error), ++visited) {
            const fs::directory_entry& entry = *it;
            std::error_code kind;
            if (entry.is_directory(kind)) {
                // Entries directly in the folder have depth 0, so maxDepth 0 enters no sub-folder,
                // and maxDepth 1 lists a/b.png but does not enter a/b.
                if (Hidden(entry.path()) || entry.is_symlink(kind) || it.depth() >= maxDepth) it.disable_recursion_pending();
                continue;
            }
            if (Hidden(entry.path()) || !entry.is_regular_file(kind) || !AnyExtension(entry.path(), extensions)) continue;
            // One entry per file, however the folders overlap.
            const fs::path real = fs::weakly_canonical(entry.path(), kind);
            // If the path cannot be resolved, the file is still listed under the path it was met
            // by.
            found.insert(kind || real.empty() ? entry.path() : real);
        }
    }
    std::vector<fs::path> files(found.begin(), found.end());
    // Cut only after every folder is walked, so the files kept are the first by path, not the
    // first met.
    if (files.size() > maxCount) files.resize(maxCount);
    return files;
}

}  // namespace tolvan::FileDialog

#pragma once
// What a file dialog lists: the files of one kind under a few folders, found without
// following links out of them or looking into hidden folders, so a dialog opens quickly
// on any home folder.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::FileDialog {

// The user's home folder ($HOME); empty when unset.
std::filesystem::path HomeFolder();

// Files whose extension is `extension` (".png", any letter case) in the folders and their
// sub-folders down to maxDepth levels (0: the folders themselves), sorted by path, each
// once, at most maxCount. Unreadable or missing folders are skipped.
std::vector<std::filesystem::path> ListFiles(const std::vector<std::filesystem::path>& folders, std::string_view extension,
                                             int maxDepth = 3, std::size_t maxCount = 500);
// The same for files with any of several extensions.
std::vector<std::filesystem::path> ListFiles(const std::vector<std::filesystem::path>& folders,
                                             const std::vector<std::string>& extensions, int maxDepth = 3,
                                             std::size_t maxCount = 500);

}  // namespace tolvan::FileDialog

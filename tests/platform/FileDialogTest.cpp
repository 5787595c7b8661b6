#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/services/FileDialog.h"

using namespace tolvan;
namespace fs = std::filesystem;

namespace {

class FileDialogList : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("tolvan-files-" + std::to_string(::getpid()));

    void SetUp() override { fs::create_directories(root); }
    void TearDown() override { fs::remove_all(root); }
    void Touch(const fs::path& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "x";
    }
    std::vector<fs::path> Names(const std::vector<fs::path>& files) {
        std::vector<fs::path> out;
        for (const fs::path& f : files) out.push_back(fs::relative(f, fs::weakly_canonical(root)));
        return out;
    }
};

// The dialog lists the pictures of its kind, any letter case, down to its depth, each once
// even when two of its folders overlap; hidden folders and files, other kinds and folders
// that do not exist are left out.
TEST_F(FileDialogList, ListsPicturesOfOneKindDownToItsDepth) {
    for (const char* f : {"a.png", "B.PNG", "notes.txt", "sub/c.png", "sub/deeper/d.png", "sub/deeper/deepest/e.png",
                          ".hidden/f.png", ".g.png", "sub/picture.png.txt"})
        Touch(f);
    const auto files = FileDialog::ListFiles({root, root / "sub", root / "missing"}, ".png", 2);
    EXPECT_EQ(Names(files), (std::vector<fs::path>{"B.PNG", "a.png", "sub/c.png", "sub/deeper/d.png", "sub/deeper/deepest/e.png"}))
        << "sub/ is searched itself as well, so its deepest picture is two levels down from there";
    EXPECT_EQ(Names(FileDialog::ListFiles({root}, ".png", 0)), (std::vector<fs::path>{"B.PNG", "a.png"}));
}

TEST_F(FileDialogList, StopsAtItsCount) {
    for (int k = 0; k < 12; ++k) Touch("p" + std::to_string(k + 10) + ".png");
    const auto files = FileDialog::ListFiles({root}, ".png", 3, 5);
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files.front().filename(), "p10.png");
}

}  // namespace

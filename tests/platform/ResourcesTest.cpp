/*
 * Points the TOLVAN_ASSETS variable at a file, a missing path and a real folder in turn, and
 * checks which root Resources settles on and what it logs. The variable and the root are
 * process-wide, so the test puts both back at the end.
 */
#include "platform/assets/Resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

TEST(Resources, AnAssetsOverrideThatIsNoFolderIsReportedAndTheDefaultIsUsed) {
    const char* before = std::getenv("TOLVAN_ASSETS");
    // Copied at once, because later setenv and unsetenv calls may overwrite what getenv returned.
    const std::string saved = before ? before : "";
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path scratch = fs::temp_directory_path() / ("tolvan-assets-" + std::to_string(::getpid()));
    fs::create_directories(scratch / "assets");
    std::ofstream(scratch / "a-file.txt") << "not a folder";
    ::unsetenv("TOLVAN_ASSETS");
    Resources::Initialise();
    // The root found with the variable unset is what the bad values must fall back to.
    const fs::path fallback = Resources::Root();

    struct Case {
        fs::path value;
        fs::path expectedRoot;
        const char* said;  // in the error line; null: no error
    };
    const Case cases[] = {
        {scratch / "a-file.txt", fallback, "is not a folder"},
        {scratch / "missing", fallback, "does not exist"},
        {scratch / "assets", scratch / "assets", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.string());
        ::setenv("TOLVAN_ASSETS", c.value.c_str(), 1);
        LogCapture log;
        Resources::Initialise();
        EXPECT_EQ(Resources::Root(), c.expectedRoot);
        if (c.said) {
            EXPECT_TRUE(log.Contains(c.value.string()));
            EXPECT_TRUE(log.Contains(c.said));
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
    before ? ::setenv("TOLVAN_ASSETS", saved.c_str(), 1) : ::unsetenv("TOLVAN_ASSETS");
    Resources::Initialise();
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace tolvan

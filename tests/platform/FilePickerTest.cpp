/*
 * Runs a FilePicker against a few real files and checks how each pick ends for the coroutine
 * waiting on it. Asker starts the pick from its routine and records the outcome. The tests then
 * play the user by calling SelectRow, NextPage, Choose or Cancel, and step the world so the
 * routine can go on. The fixture builds the picker's window by hand and keeps the current picker,
 * which MakePicker can replace in the middle of a test.
 */
#include "platform/services/FilePicker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Log.h"
#include "support/TestWorld.h"

using namespace tolvan;
namespace fs = std::filesystem;

namespace {

// A screen that asks the picker for a file and keeps what its routine was given.
class Asker : public Component {
public:
    Ref<FilePicker> picker;
    FilePickRequest request;
    // Counts the returns from the wait: 0 means still waiting, and more than 1 would mean one pick
    // was answered twice.
    int resumed = 0;
    std::optional<fs::path> result;

    Routine Ask() {
        result = co_await picker->Pick(request);
        ++resumed;
    }
};

class FilePick : public ::testing::Test {
protected:
    tolvan::testing::TestWorld world;
    fs::path root = fs::temp_directory_path() / ("tolvan-pick-" + std::to_string(::getpid()));
    Ref<FilePicker> picker;

    void SetUp() override {
        fs::create_directories(root / "sub");
        // b.JPG has upper-case letters to show that the filter ignores case; notes.txt must not be
        // listed.
        for (const char* f : {"a.png", "b.JPG", "notes.txt", "sub/c.png"}) std::ofstream(root / f) << "x";
        MakePicker();
    }
    void TearDown() override { fs::remove_all(root); }

    // A bare view: a window, its title and filter lines, and two rows a page.
    void MakePicker() {
        // The picker sits on the window it opens and closes. The window starts inactive, so a test
        // that finds it active knows that a pick opened it.
        SceneObject& window = world.CreateObject("File Browser");
        picker = &window.AddComponent<FilePicker>();
        picker->Window = window;
        picker->TitleText = &world.CreateObject("Title").AddComponent<Text>();
        picker->FilterText = &world.CreateObject("Filter").AddComponent<Text>();
        for (int r = 0; r < 2; ++r) picker->RowObject.emplace_back(&world.CreateObject("Row " + std::to_string(r + 1)));
        window.SetActive(false);
    }

    // The request must be complete before StartCoroutine, because the routine runs at once up to
    // its first wait and hands the request to the picker there.
    Asker& Ask(std::function<bool(const fs::path&)> accept = {}) {
        Asker& asker = world.Spawn<Asker>("Asker");
        asker.picker = picker;
        asker.request.title = "Choose a picture";
        asker.request.filterName = "IMAGES";
        asker.request.extensions = {".png", ".jpg"};
        asker.request.folders = {root};
        asker.request.accept = std::move(accept);
        asker.StartCoroutine(asker.Ask());
        return asker;
    }
    // The picker lists resolved paths, so the expected ones are resolved too; otherwise a temp
    // folder behind a symbolic link would not compare equal.
    fs::path File(const char* name) { return fs::weakly_canonical(root / name); }
};

// Whatever ends the pick, the waiting routine resumes once, with the file or with nothing.
TEST_F(FilePick, TheWaitingRoutineResumesOnceWithTheOutcome) {
    struct Case {
        const char* name;
        std::function<void(FilePicker&, World&)> act;
        std::optional<const char*> file;  // nullopt: a cancel
    };
    // Row numbers count within the page. With two rows a page, the three files split into a.png
    // and b.JPG, then sub/c.png, so row 0 of the second page is the third file.
    const Case cases[] = {
        {"chosen", [](FilePicker& p, World&) { p.SelectRow(1); p.Choose(); }, "b.JPG"},
        {"chosen on the second page", [](FilePicker& p, World&) { p.NextPage(); p.SelectRow(0); p.Choose(); }, "sub/c.png"},
        {"cancelled", [](FilePicker& p, World&) { p.SelectRow(0); p.Cancel(); }, std::nullopt},
        {"picker destroyed", [](FilePicker& p, World& w) { w.Destroy(p.gameObject()); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a picker of its own, since the last case destroys the one it is given.
        MakePicker();
        Asker& asker = Ask();
        ASSERT_TRUE(picker->Window->activeSelf());
        EXPECT_EQ(picker->files, (std::vector<fs::path>{File("a.png"), File("b.JPG"), File("sub/c.png")}));
        EXPECT_EQ(picker->TitleText->text, "Choose a picture");
        EXPECT_EQ(picker->FilterText->text, "IMAGES (.png, .jpg)");
        world.StepFrames(2);
        EXPECT_EQ(asker.resumed, 0) << "it waits for the player";

        c.act(*picker, world);
        world.StepFrames(3);
        EXPECT_EQ(asker.resumed, 1);
        EXPECT_EQ(asker.result, c.file ? std::optional<fs::path>(File(*c.file)) : std::nullopt);
        // The reference tests false once the picker is destroyed, and then there is no window to
        // look at.
        if (picker) {
            EXPECT_FALSE(picker->Window->activeSelf());
        }
        world.Destroy(asker.gameObject());
        world.StepFrame();
    }
}

// A file the request turns down keeps the picker open with its list; the next one ends it.
TEST_F(FilePick, AFileTheRequestRefusesKeepsThePickerOpen) {
    // Records each file the check is asked about. The final comparison shows that it is asked once
    // for each Choose and not when a row is selected.
    std::vector<fs::path> judged;
    Asker& asker = Ask([&judged](const fs::path& f) {
        judged.push_back(f);
        return f.extension() == ".png";
    });
    picker->SelectRow(1);
    picker->Choose();
    world.StepFrames(2);
    EXPECT_EQ(asker.resumed, 0);
    EXPECT_TRUE(picker->Window->activeSelf());
    EXPECT_EQ(picker->selected, 1);
    picker->SelectRow(0);
    picker->Choose();
    world.StepFrames(2);
    EXPECT_EQ(asker.resumed, 1);
    EXPECT_EQ(asker.result, File("a.png"));
    EXPECT_EQ(judged, (std::vector<fs::path>{File("b.JPG"), File("a.png")}));
}

// A routine stopped with its component is never resumed, its check is never called, and
// the picker it opened closes.
TEST_F(FilePick, AnAskerDestroyedMeanwhileIsNotResumed) {
    int judged = 0;
    // The check would accept the first file it saw, so a count of 0 shows that it was not asked at
    // all.
    Asker& asker = Ask([&judged](const fs::path&) { return ++judged > 0; });
    world.Destroy(asker.gameObject());
    world.StepFrames(2);
    EXPECT_FALSE(picker->Window->activeSelf());
    // Choosing on the closed picker must neither reach the old request nor start a new pick.
    picker->SelectRow(0);
    picker->Choose();
    world.StepFrames(2);
    EXPECT_EQ(judged, 0);
    EXPECT_FALSE(picker->picking());
}

// A newer pick takes the picker over: the earlier one ends as a cancel.
TEST_F(FilePick, ANewerPickCancelsTheEarlierOne) {
    Asker& first = Ask();
    Asker& second = Ask();
    world.StepFrames(2);
    EXPECT_EQ(first.resumed, 1);
    EXPECT_EQ(first.result, std::nullopt);
    EXPECT_EQ(second.resumed, 0);
    // The window stays open, because the second pick still needs it: ending the first must not
    // close it.
    EXPECT_TRUE(picker->Window->activeSelf());
    picker->SelectRow(0);
    picker->Choose();
    world.StepFrame();
    EXPECT_EQ(second.result, File("a.png"));
}

TEST_F(FilePick, ARequestWithoutExtensionsIsRefusedAtOnce) {
    // Has to exist before the pick starts, as the message is logged inside StartCoroutine.
    LogCapture log;
    Asker& asker = world.Spawn<Asker>("Asker");
    asker.picker = picker;
    asker.request.title = "Nothing";
    asker.StartCoroutine(asker.Ask());
    EXPECT_EQ(asker.resumed, 1) << "no wait at all";
    EXPECT_EQ(asker.result, std::nullopt);
    EXPECT_FALSE(picker->Window->activeSelf());
    EXPECT_TRUE(log.Contains("names no extension"));
}

}  // namespace

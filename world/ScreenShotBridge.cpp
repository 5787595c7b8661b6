/*
 * Takes a screen capture and moves it into an album folder. SaveScreenShot is a routine that
 * captures at the end of a frame, waits a second, asks TargetPath for a free name, moves the file
 * and reports the outcome to the callback. TargetPath uses either DateTimeStamp or a counter kept
 * in the settings.
 */
#include "world/ScreenShotBridge.h"

#include <ctime>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/ScreenCapture.h"
#include "platform/services/PicturesHelper.h"
#include "platform/store/SettingsStore.h"

using namespace tolvan;
namespace fs = std::filesystem;

std::string ScreenShotBridge::DateTimeStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    // The remainder is negative for times before 1970, so -250 becomes 750; padding to three
    // digits keeps the stamp's length fixed.
    return fmt::format("{}{:03}", text, millis < 0 ? millis + 1000 : millis);
}

fs::path ScreenShotBridge::TargetPath(const fs::path& folder, std::string_view fileName, bool withDateTime,
                                      std::chrono::system_clock::time_point when) {
    // With an error code, exists returns false on failure instead of throwing, which also ends the
    // search loops.
    std::error_code error;
    if (withDateTime) {
        const std::string stamp = DateTimeStamp(when);
        fs::path target = folder / fmt::format("{}{}.png", fileName, stamp);
        // Two captures within one millisecond would share a name: the later one takes a suffix.
        for (int n = 2; fs::exists(target, error); ++n) target = folder / fmt::format("{}{}_{}.png", fileName, stamp, n);
        return target;
    }
    // The counter starts again at 0 when the settings are wiped: skip the names already taken.
    int n = Settings::GetInt(kTotalScreenShots, 0);
    // With 0 stored and _0 and _1 taken, the search settles on _2 and stores 3.
    fs::path target = folder / fmt::format("{}_{}.png", fileName, n);
    while (fs::exists(target, error)) target = folder / fmt::format("{}_{}.png", fileName, ++n);
    // Stored before the file is moved, so a failed move still uses up its number.
    Settings::SetInt(kTotalScreenShots, n + 1);
    return target;
}

Routine ScreenShotBridge::SaveScreenShot(std::string fileName, std::string albumName, bool isScreenShotWithDateTime,
                                         ScreenShotDelegate callBack) {
    co_await EndOfFrame();
    const fs::path source = ScreenCapture::CaptureScreenshot(fileName + ".png");
    // Gives the capture time to reach the disk before the file is looked for.
    co_await Wait(1);
    bool saved = false;
    const fs::path folder = source.empty() ? fs::path() : PicturesHelper::GetPicturesFolderPath(albumName);
    std::error_code error;
    if (!folder.empty() && fs::is_regular_file(source, error)) {
        const fs::path target = TargetPath(folder, fileName, isScreenShotWithDateTime, std::chrono::system_clock::now());
        fs::rename(source, target, error);
        if (error) {  // another file system: copy, then remove the capture
            error.clear();
            fs::copy_file(source, target, error);
            if (!error) fs::remove(source, error);
        }
        // Success is judged by the target file, not by the error code: a copy whose source could
        // not be removed still counts as saved.
        if (fs::is_regular_file(target)) {
            PicturesHelper::RefreshGallery(target);
            saved = true;
        } else {
            Log::Errorf("The screen capture could not be moved to {}", target.string());
        }
    } else if (!source.empty()) {
        Log::Errorf("The screen capture {} was not found", source.string());
    }
    if (callBack) callBack(saved);
}

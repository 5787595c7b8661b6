#pragma once
// The capture bridge: the engine writes a screen capture into the data folder, and the file
// is then moved into the album's folder of the pictures folder, named with the local time or
// with the counter "TotalScreenShots", and the gallery is told of it. The callback hears
// whether a picture reached the album.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Routine.h"

class ScreenShotBridge {
public:
    static constexpr std::string_view path = "com.plugin.screenshot.ScreenShotPlugin";  // the phone's album class
    static constexpr std::string_view kTotalScreenShots = "TotalScreenShots";
    using ScreenShotDelegate = std::function<void(bool)>;

    static tolvan::Routine SaveScreenShot(std::string fileName, std::string albumName, bool isScreenShotWithDateTime,
                                          ScreenShotDelegate callBack);

    // The local time as "yyyyMMddHHmmssfff".
    static std::string DateTimeStamp(std::chrono::system_clock::time_point when);
    // Where the capture goes in the album folder: dated, or numbered by "TotalScreenShots"
    // (which it advances past the number used); a name already taken moves on to a free one.
    static std::filesystem::path TargetPath(const std::filesystem::path& folder, std::string_view fileName,
                                            bool withDateTime, std::chrono::system_clock::time_point when);
};

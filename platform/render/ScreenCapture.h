#pragma once
// The engine's capture of the screen into a PNG file in the game's data folder, optionally
// enlarged by a whole size factor. The file is written once the frame is wholly drawn: in a
// window at the next frame's end, headless (a black screen) likewise, so both behave alike.
#include <filesystem>
#include <string_view>

namespace tolvan::ScreenCapture {

inline constexpr int kMaxSizeFactor = 4;  // a 4K capture of a 1080p screen is the most it makes

// Where captures go; the app sets the data folder it was given, tests a folder of their own.
void SetFolder(std::filesystem::path folder);
std::filesystem::path Folder();

// Queues a capture of this frame to Folder() / fileName. A name that is absolute or climbs
// out of the folder is refused with a log line; a factor outside 1..kMaxSizeFactor is clamped.
// Returns the path the file will have, empty when refused.
std::filesystem::path CaptureScreenshot(std::string_view fileName, int sizeFactor = 1);

}  // namespace tolvan::ScreenCapture

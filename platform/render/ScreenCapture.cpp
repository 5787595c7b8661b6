/*
 * Takes the screen's picture into a texture on request and saves it as a PNG at a later frame's
 * end. CaptureScreenshot checks the name, starts the read and hands the texture, path, factor and
 * frame number to the current world's CaptureWriter, whose FrameEnd enlarges, encodes and writes.
 * The delay matters in a window, where ReadPixels only queues a request and the pixels arrive
 * afterwards.
 */
#include "platform/render/ScreenCapture.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture2D.h"
#include "platform/store/SettingsStore.h"

namespace tolvan::ScreenCapture {

namespace fs = std::filesystem;

namespace {

// Unset until SetFolder is called; until then Folder answers with the settings' data folder.
std::optional<fs::path>& FolderSetting() {
    static std::optional<fs::path> folder;
    return folder;
}

struct Pending {
    // Owned here while it waits: a queued screen read holds only a bare pointer, and destroying
    // the texture would cancel that read.
    std::shared_ptr<Texture2D> picture;
    fs::path path;
    int factor = 1;
    int frame = 0;
};

// Writes each capture at the end of the frame after the one it was taken in, when the
// window has handed the drawn pixels over.
class CaptureWriter : public WorldSystem {
public:
    explicit CaptureWriter(World& world) : world_(world) {}
    int order() const override { return 60; }
    void Add(Pending p) { pending_.push_back(std::move(p)); }
    void FrameEnd() override {
        for (auto it = pending_.begin(); it != pending_.end();) {
            // A capture taken at frame count 10 stays queued while the count is 10 and is written
            // once it is 11 or more.
            if (it->frame >= world_.frameCount()) {
                ++it;
                continue;
            }
            Write(*it);
            it = pending_.erase(it);
        }
    }

private:
    static void Write(const Pending& p) {
        Texture2D& picture = *p.picture;
        if (p.factor > 1) {
            const int w = picture.width(), h = picture.height();
            const std::vector<Color32>& pixels = picture.GetPixels32();
            std::vector<Color32> big(static_cast<size_t>(w) * p.factor * h * p.factor);
            // Whole-number division repeats each pixel p.factor times across and down: at factor
            // 2, columns 4 and 5 of the enlarged picture both take column 2.
            for (int y = 0; y < h * p.factor; ++y)
                for (int x = 0; x < w * p.factor; ++x)
                    big[static_cast<size_t>(y) * w * p.factor + x] = pixels[static_cast<size_t>(y / p.factor) * w + x / p.factor];
            // Reinitialize wipes the old pixels, so the enlarged copy has to be complete before
            // it. It also sets the size that SetPixels32 checks the colour count against.
            picture.Reinitialize(w * p.factor, h * p.factor, TextureFormat::RGB24, false);
            picture.SetPixels32(big);
        }
        const std::vector<uint8_t> png = picture.EncodeToPNG();
        std::error_code error;
        // Passing an error code stops this from throwing; if the folder could not be made, opening
        // the file fails and is logged below.
        fs::create_directories(p.path.parent_path(), error);
        std::ofstream out(p.path, std::ios::binary | std::ios::trunc);
        if (png.empty() || !out || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
            Log::Errorf("Screen capture: cannot write {}", p.path.string());
            return;
        }
        Log::Infof("Screen capture: saved {}", p.path.string());
    }

    World& world_;
    std::vector<Pending> pending_;
};

// Refuses a ".." part anywhere, even where the name would come back inside, as in "a/../b.png".
// The root name test also catches "C:b.png", which Windows does not count as absolute. Subfolders
// are allowed.
bool StaysInside(const fs::path& name) {
    if (name.empty() || name.is_absolute() || name.has_root_name()) return false;
    for (const fs::path& part : name)
        if (part == "..") return false;
    return true;
}

}  // namespace

void SetFolder(fs::path folder) { FolderSetting() = std::move(folder); }

fs::path Folder() { return FolderSetting() ? *FolderSetting() : Settings::DataFolder(); }

fs::path CaptureScreenshot(std::string_view fileName, int sizeFactor) {
    const fs::path name{std::string(fileName)};
    if (!StaysInside(name)) {
        Log::Errorf("Screen capture: \"{}\" is not a file name inside the data folder", fileName);
        return {};
    }
    const int factor = std::clamp(sizeFactor, 1, kMaxSizeFactor);
    const int width = Screen::width(), height = Screen::height();
    auto picture = std::make_shared<Texture2D>(width, height, TextureFormat::RGB24, false);
    picture->name = "Screen capture";
    picture->ReadPixels(Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    World& world = World::Current();
    const fs::path path = Folder() / name;
    world.System<CaptureWriter>().Add({std::move(picture), path, factor, world.frameCount()});
    return path;
}

}  // namespace tolvan::ScreenCapture

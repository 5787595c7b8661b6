/*
 * Keeps a camera target's size and its pixel buffer. Create makes the buffer and Release drops it;
 * SetSize works only in between, so it cannot leave the size and the buffer disagreeing.
 */
#include "platform/render/RenderTexture.h"

#include "platform/core/Log.h"

namespace tolvan {

std::shared_ptr<RenderTexture> RenderTexture::active;

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height), depth_(depth), format_(format) {
    if (width < 1 || height < 1) Log::Errorf("Render texture size {}x{} is below 1; using at least 1", width, height);
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::SetSize(int width, int height) {
    if (created_) {
        Log::Errorf("Render texture \"{}\" is created; release it before resizing", name);
        return;
    }
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}

bool RenderTexture::Create() {
    if (!created_) {
        // Runs only when not yet created, so a second Create keeps the picture already there.
        pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
        created_ = true;
    }
    return true;
}

void RenderTexture::Release() {
    created_ = false;
    pixels_.clear();
    // clear alone keeps the capacity, so this asks for the memory back.
    pixels_.shrink_to_fit();
}

}  // namespace tolvan

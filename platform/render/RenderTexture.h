#pragma once
// A picture a camera draws into. Headless it keeps a pixel buffer (cleared on Create)
// that the window backend fills when it reads a drawing back, so copies of it work the
// same in both.
#include <memory>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace tolvan {

enum class RenderTextureFormat { ARGB32, Default, Depth, ARGBHalf, RGB565, R8 };

enum class HideFlags { None, HideInHierarchy, DontSave, HideAndDontSave };

class RenderTexture : public Texture {
public:
    // depth: bits of the depth buffer, 0, 16 or 24.
    RenderTexture(int width, int height, int depth = 24, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;

    // The render texture drawn into and read from; null for the screen.
    static std::shared_ptr<RenderTexture> active;

    int width() const override { return width_; }
    int height() const override { return height_; }
    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    // Resizing a created texture is logged and ignored: release it first.
    void SetSize(int width, int height);

    bool isPowerOfTwo = false;
    bool useMipMap = false;
    int antiAliasing = 1;
    HideFlags hideFlags = HideFlags::None;

    bool Create();  // makes the buffer; true once it exists
    void Release();
    bool IsCreated() const { return created_; }

    // What was last drawn, bottom row first; empty until created.
    std::vector<Color32>& pixels() { return pixels_; }
    const std::vector<Color32>& pixels() const { return pixels_; }
    // Counts the processor's drawings into pixels(), so the window uploads only a changed picture.
    int contentVersion() const { return contentVersion_; }
    void MarkContentChanged() { ++contentVersion_; }

private:
    int width_, height_, depth_;
    RenderTextureFormat format_;
    bool created_ = false;
    int contentVersion_ = 0;
    std::vector<Color32> pixels_;
};

}  // namespace tolvan

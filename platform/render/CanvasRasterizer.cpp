/*
 * Draws the sprites and texts an orthographic camera sees into its target texture on the
 * processor, repainting only rectangles whose content differs from the last pass. Each drawable
 * becomes an Item holding an inverse pixel-to-texel mapping, clipped bounds and a hash of what
 * affects its look; sorted items are then split into a settled base layer and a recently changed
 * top layer. Comparing hashes with the record kept in the camera's rasterState yields the dirty
 * rectangles. Those are repainted in the base, copied to the target and overlaid with the top
 * items. Fonts and rasterised texts are cached across cameras.
 */
#include "platform/render/CanvasRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/assets/Fonts.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Utf8.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace tolvan {

namespace {

struct IRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    // Half-open edges that only touch do not overlap: 0..10 and 10..20 give false.
    bool Overlaps(const IRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    IRect Union(const IRect& o) const {
        // An empty operand is ignored, so a default rectangle can seed a running union without
        // pulling it to 0,0.
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    IRect Intersect(const IRect& o) const {
        // Rectangles that do not meet give crossed corners, which empty() reports, so callers test
        // the result before using it.
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// A glyph run rasterised once at a pixel height: coverage, one byte per pixel, bottom row first.
struct TextBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
};

struct Font {
    std::vector<unsigned char> bytes;
    // info keeps pointers into bytes, so the two must live together and bytes must not change
    // after loading.
    stbtt_fontinfo info{};
    bool ok = false;
};

// What one drawable contributes: the pixel-to-source mapping and the source.
struct Item {
    uint64_t id = 0;
    int order = 0;
    uint64_t hash = 0;
    IRect bounds;
    // pixel (px, py) -> source texel (sx, sy): s = inv * (p - origin)
    float ia = 0, ib = 0, ic = 0, id2 = 0, tx = 0, ty = 0;
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // the sampled rectangle of the source, texels
    // A sprite sets texture and a text mesh sets text, which is treated as coverage tinted by
    // color.
    const Texture2D* texture = nullptr;
    std::shared_ptr<const TextBitmap> text;
    Color color;
};

// What a layer last showed for one drawable; the old bounds tell which pixels to restore when it
// moves or goes away.
struct Prev {
    uint64_t hash;
    IRect bounds;
};

uint64_t Mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
template <typename T>
uint64_t Mix(uint64_t h, const T& v) {
    // Hashes the raw bytes, so T must be a plain type without padding. An array binds by
    // reference: a float[6] adds all 24 bytes, not a pointer.
    return Mix(h, &v, sizeof v);
}

std::map<std::string, std::unique_ptr<Font>>& Fonts() {
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    return fonts;
}

const Font* LoadFont(const std::string& name) {
    auto& fonts = Fonts();
    auto it = fonts.find(name);
    // A failed load stays in the map too, so a missing font costs one search and one warning, then
    // returns null at once.
    if (it != fonts.end()) return it->second->ok ? it->second.get() : nullptr;
    auto font = std::make_unique<Font>();
    const std::string path = Fonts::FindFile(name);
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        font->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const int offset = font->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->bytes.data(), 0);
        font->ok = offset >= 0 && stbtt_InitFont(&font->info, font->bytes.data(), offset) != 0;
    }
    if (!font->ok) Log::Warning("No TrueType font for \"" + name + "\"; its text is not drawn");
    const Font* result = font->ok ? font.get() : nullptr;
    fonts.emplace(name, std::move(font));
    return result;
}

std::shared_ptr<const TextBitmap> RasteriseText(const Font& font, const std::string& text, int pixelHeight,
                                                float lineSpacing, TextAlignment alignment) {
    // One line exists from the start, so an ending newline adds an empty last line; dropping '\r'
    // makes a CRLF pair a single break.
    std::vector<std::vector<uint32_t>> lines(1);
    for (uint32_t cp : utf8::Decode(text)) {
        if (cp == '\n') lines.emplace_back();
        else if (cp != '\r') lines.back().push_back(cp);
    }
    const float scale = stbtt_ScaleForPixelHeight(&font.info, static_cast<float>(pixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    const float lineStep = static_cast<float>(pixelHeight) * std::max(0.1f, lineSpacing);
    std::vector<float> widths;
    float maxWidth = 0;
    for (const auto& line : lines) {
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font.info, static_cast<int>(line[i]), &advance, &bearing);
            w += static_cast<float>(advance) * scale;
            // Kerning is added between neighbours only. The painting loop below advances by the
            // same sums, which centre and right alignment depend on.
            if (i + 1 < line.size())
                w += static_cast<float>(stbtt_GetCodepointKernAdvance(&font.info, static_cast<int>(line[i]),
                                                                      static_cast<int>(line[i + 1]))) * scale;
        }
        widths.push_back(w);
        maxWidth = std::max(maxWidth, w);
    }
    auto bitmap = std::make_shared<TextBitmap>();
    // One spare column on each side leaves room for rounding and antialiased edges: a width of
    // 40.3 gives 41 + 2 = 43.
    bitmap->width = std::max(1, static_cast<int>(std::ceil(maxWidth)) + 2);
    bitmap->height = std::max(1, static_cast<int>(std::ceil(lineStep * static_cast<float>(lines.size()))));
    bitmap->alpha.assign(static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height), 0);
    std::vector<unsigned char> glyph;
    for (size_t l = 0; l < lines.size(); ++l) {
        const auto& line = lines[l];
        float x = 1;
        if (alignment == TextAlignment::Center) x += (maxWidth - widths[l]) * 0.5f;
        if (alignment == TextAlignment::Right) x += maxWidth - widths[l];
        // Baseline in top-down rows.
        const float baseline = lineStep * static_cast<float>(l) + static_cast<float>(ascent) * scale;
        for (size_t i = 0; i < line.size(); ++i) {
            const int cp = static_cast<int>(line[i]);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font.info, cp, &advance, &bearing);
            int gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
            stbtt_GetCodepointBitmapBox(&font.info, cp, scale, scale, &gx0, &gy0, &gx1, &gy1);
            const int gw = gx1 - gx0, gh = gy1 - gy0;
            if (gw > 0 && gh > 0) {
                glyph.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), 0);
                stbtt_MakeCodepointBitmap(&font.info, glyph.data(), gw, gh, gw, scale, scale, cp);
                // stb_truetype gives the glyph box relative to the pen position on the baseline
                // with y down, so gy0 is usually negative.
                const int ox = static_cast<int>(std::lround(x)) + gx0;
                const int oy = static_cast<int>(std::lround(baseline)) + gy0;  // top-down
                for (int gy = 0; gy < gh; ++gy) {
                    const int row = oy + gy;
                    if (row < 0 || row >= bitmap->height) continue;
                    // Rows are turned over because the bitmap stores the bottom row first: in a
                    // bitmap 20 high, top row 0 goes to index 19.
                    const int flipped = bitmap->height - 1 - row;
                    for (int gx = 0; gx < gw; ++gx) {
                        const int col = ox + gx;
                        if (col < 0 || col >= bitmap->width) continue;
                        uint8_t& dst = bitmap->alpha[static_cast<size_t>(flipped) * bitmap->width + col];
                        // Kerned glyph boxes can overlap; taking the larger coverage keeps one
                        // glyph's empty border from erasing its neighbour.
                        dst = std::max(dst, glyph[static_cast<size_t>(gy) * gw + gx]);
                    }
                }
            }
            x += static_cast<float>(advance) * scale;
            if (i + 1 < line.size())
                x += static_cast<float>(stbtt_GetCodepointKernAdvance(&font.info, cp, static_cast<int>(line[i + 1]))) *
                     scale;
        }
    }
    return bitmap;
}

std::shared_ptr<const TextBitmap> CachedText(const std::string& fontName, const Font& font, const TextMesh& mesh,
                                             int pixelHeight) {
    static std::map<std::string, std::shared_ptr<const TextBitmap>> cache;
    std::string key = fontName;
    // The zero byte keeps name and text apart, so "ab" + "c" and "a" + "bc" get different keys.
    key += '\0';
    key += mesh.text;
    key += '\0';
    key += std::to_string(pixelHeight) + "/" + std::to_string(mesh.lineSpacing) + "/" +
           std::to_string(static_cast<int>(mesh.alignment));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() > 512) cache.clear();  // the painter's texts are few; keep memory bounded anyway
    auto bitmap = RasteriseText(font, mesh.text, pixelHeight, mesh.lineSpacing, mesh.alignment);
    cache.emplace(std::move(key), bitmap);
    return bitmap;
}

// Fills the mapping of an item whose local quad [x0, x0+w] x [y0, y0+h] shows the source
// rectangle, given the local-to-pixel affine (a b c / d e f).
bool Place(Item& item, const float m[6], float x0, float y0, float w, float h, IRect target) {
    if (w == 0 || h == 0) return false;
    const float a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
    // A zero determinant means the quad is seen edge-on or scaled to nothing; it covers no area
    // and has no inverse.
    const float det = a * e - b * d;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        const float lx = x0 + ((i & 1) ? w : 0), ly = y0 + ((i & 2) ? h : 0);
        const float px = a * lx + b * ly + c, py = d * lx + e * ly + f;
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY)) return false;
    IRect r{static_cast<int>(std::floor(std::max(minX, -1e6f))), static_cast<int>(std::floor(std::max(minY, -1e6f))),
            static_cast<int>(std::ceil(std::min(maxX, 1e6f))), static_cast<int>(std::ceil(std::min(maxY, 1e6f)))};
    item.bounds = r.Intersect(target);
    // False makes the caller drop the item; if it was drawn last pass, its old bounds are then
    // repainted as those of a vanished drawable.
    if (item.bounds.empty()) return false;
    // local = inverse affine of the pixel; texel = src + (local - corner) / size * srcSize
    const float ia = e / det, ib = -b / det, ic = -d / det, id = a / det;
    // Texels per local unit. With 100 pixels per unit, a 1 unit wide quad and 50 texels, the
    // stored ia is 0.01 * 50 = 0.5 texel per pixel. A negative size mirrors the source, as the
    // quotient still runs from 0 to 1.
    const float sx = item.srcW / w, sy = item.srcH / h;
    item.ia = ia * sx;
    item.ib = ib * sx;
    item.ic = ic * sy;
    item.id2 = id * sy;
    // local of pixel 0,0 relative to the corner, scaled to texels, plus the source corner
    const float lx0 = ia * (-c) + ib * (-f), ly0 = ic * (-c) + id * (-f);
    item.tx = (lx0 - x0) * sx + item.srcX;
    item.ty = (ly0 - y0) * sy + item.srcY;
    return true;
}

inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Non-premultiplied "over": the colour keeps its own value where it covers nothing.
inline void Blend(Color32& dst, float r, float g, float b, float a) {
    if (a <= 0) return;
    // A destination with zero alpha takes the source as it is, so its leftover colour does not mix
    // in; an opaque source likewise replaces it.
    if (a >= 1 || dst.a == 0) {
        dst = Color32{ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
        return;
    }
    const float da = dst.a * (1.0f / 255.0f);
    // The share of the old pixel that still shows. Half-transparent white over opaque black: k =
    // 0.5, outA = 1, and each channel becomes 0.5, stored as 128.
    const float k = da * (1 - a);
    const float outA = a + k;
    const float inv = 1.0f / outA;
    constexpr float b255 = 1.0f / 255.0f;
    dst.r = ToByte((r * a + dst.r * b255 * k) * inv);
    dst.g = ToByte((g * a + dst.g * b255 * k) * inv);
    dst.b = ToByte((b * a + dst.b * b255 * k) * inv);
    dst.a = ToByte(outA);
}

// The pixel columns of row cy whose centres map inside [lo, hi) along one source axis
// (s = slope * cx + offset), narrowed into [from, to).
inline void Narrow(float slope, float offset, float lo, float hi, float& from, float& to) {
    // Along such a row the coordinate is constant, so the whole row is in or out. Setting to below
    // from marks it empty, and later calls only shrink the span, so it stays empty.
    if (std::fabs(slope) < 1e-12f) {
        if (offset < lo || offset >= hi) to = from - 1;
        return;
    }
    float a = (lo - offset) / slope, b = (hi - offset) / slope;
    // A negative slope meets hi first: slope -0.5, offset 50 and range 0..50 give 100 and 0,
    // swapped to 0..100.
    if (a > b) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
}

void DrawItem(const Item& item, IRect clip, std::vector<Color32>& out, int width, long long& pixels) {
    const IRect r = item.bounds.Intersect(clip);
    if (r.empty()) return;
    const float x0 = item.srcX, y0 = item.srcY, x1 = item.srcX + item.srcW, y1 = item.srcY + item.srcH;
    const Color col = item.color;
    // Last texel column and row that sampling may read, so a sprite in an atlas takes nothing from
    // its neighbours on those sides.
    const int maxX = static_cast<int>(x1) - 1, maxY = static_cast<int>(y1) - 1;
    const Color32* texels = item.texture ? item.texture->GetPixels32().data() : nullptr;
    const int tw = item.texture ? item.texture->width() : 0;
    const TextBitmap* text = item.text.get();
    constexpr float b255 = 1.0f / 255.0f;
    for (int py = r.y0; py < r.y1; ++py) {
        const float cy = static_cast<float>(py) + 0.5f;
        // Only the span of this row that the picture covers is visited.
        float from = static_cast<float>(r.x0) + 0.5f, to = static_cast<float>(r.x1) - 0.5f;
        Narrow(item.ia, item.ib * cy + item.tx, x0, x1, from, to);
        Narrow(item.ic, item.id2 * cy + item.ty, y0, y1, from, to);
        if (to < from) continue;
        // The span is widened by up to a pixel against rounding, and the exact test in the loop
        // decides. From 10.5 to 19.5 visits columns 10 to 20 at most.
        const int pxFrom = std::max(r.x0, static_cast<int>(std::floor(from - 0.5f)));
        const int pxTo = std::min(r.x1, static_cast<int>(std::ceil(to + 0.5f)) + 1);
        Color32* row = out.data() + static_cast<size_t>(py) * width;
        for (int px = pxFrom; px < pxTo; ++px) {
            const float cx = static_cast<float>(px) + 0.5f;
            const float sx = item.ia * cx + item.ib * cy + item.tx;
            const float sy = item.ic * cx + item.id2 * cy + item.ty;
            if (sx < x0 || sx >= x1 || sy < y0 || sy >= y1) continue;
            // Bilinear inside the source rectangle (clamped at its edges).
            const float fx = std::clamp(sx - 0.5f, x0, static_cast<float>(maxX));
            const float fy = std::clamp(sy - 0.5f, y0, static_cast<float>(maxY));
            // Texel centres lie at half coordinates: sx = 3.5 gives fx = 3, texel 3 alone, while
            // sx = 4 gives 3.5, half of texel 3 and half of 4.
            const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            const int ix1 = std::min(ix + 1, maxX), iy1 = std::min(iy + 1, maxY);
            const float wx = fx - static_cast<float>(ix), wy = fy - static_cast<float>(iy);
            const float w00 = (1 - wx) * (1 - wy), w10 = wx * (1 - wy), w01 = (1 - wx) * wy, w11 = wx * wy;
            float r0 = 1, g0 = 1, b0 = 1, a0;
            if (text) {
                const uint8_t* t = text->alpha.data();
                const size_t row0 = static_cast<size_t>(iy) * text->width, row1 = static_cast<size_t>(iy1) * text->width;
                // The text bitmap supplies only alpha; colour stays white here and takes the
                // item's tint when blended.
                a0 = (t[row0 + ix] * w00 + t[row0 + ix1] * w10 + t[row1 + ix] * w01 + t[row1 + ix1] * w11) * b255;
            } else {
                const Color32* p0 = texels + static_cast<size_t>(iy) * tw;
                const Color32* p1 = texels + static_cast<size_t>(iy1) * tw;
                const Color32 c00 = p0[ix], c10 = p0[ix1], c01 = p1[ix], c11 = p1[ix1];
                // Weighted by alpha so transparent texels lend no colour to an edge.
                const float a00 = c00.a * w00, a10 = c10.a * w10, a01 = c01.a * w01, a11 = c11.a * w11;
                const float as = a00 + a10 + a01 + a11;
                if (as <= 0) continue;
                a0 = as * b255;
                // Brings the alpha-weighted sum to 0..1. An opaque red and a fully transparent
                // green texel at equal weight give as = 127.5, so a0 = 0.5 while r0 stays 1 and g0
                // stays 0.
                const float k = b255 / as;
                r0 = (c00.r * a00 + c10.r * a10 + c01.r * a01 + c11.r * a11) * k;
                g0 = (c00.g * a00 + c10.g * a10 + c01.g * a01 + c11.g * a11) * k;
                b0 = (c00.b * a00 + c10.b * a10 + c01.b * a01 + c11.b * a11) * k;
            }
            Blend(row[px], r0 * col.r, g0 * col.g, b0 * col.b, a0 * col.a);
            ++pixels;
        }
    }
}

}  // namespace

// Two layers: the settled drawables (unchanged for a while: stamps, the background) are kept
// drawn in `base`; the ones that changed lately and lie on top of them (a cursor that
// moves or blinks, a fresh stamp) are drawn over a copy of it. A changing cursor then costs
// its own area, whatever lies under it; a drawable that settles on top is added to the base
// without redrawing what is under it.
struct CanvasRasterState {
    std::unordered_map<uint64_t, Prev> baseDrawn, topDrawn;
    std::unordered_map<uint64_t, uint64_t> lastHash, changedAt;  // by drawable: its hash and the pass it changed
    // Holds the clear colour with the base drawables over it and no top drawable, so copying from
    // it erases the top layer.
    std::vector<Color32> base;
    uint64_t pass = 0;
    uint64_t viewHash = 0;
    // Only compared with the target's current pixel address, to notice that the storage was
    // replaced and must be filled again.
    const Color32* buffer = nullptr;
    size_t bufferSize = 0;
    bool valid = false;
    std::vector<Item> items;  // reused between passes
};

namespace {

// A drawable that changed in pass 10 stays eligible for the top through pass 99 and may join the
// base in pass 100, when the difference reaches 90.
constexpr uint64_t kSettlePasses = 90;  // about 1.5 s at 60 frames a second

void Merge(std::vector<IRect>& dirty) {
    // Overlapping rectangles merge, and many become their union: each pixel is painted once.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < dirty.size() && !merged; ++i)
            for (size_t j = i + 1; j < dirty.size(); ++j)
                if (dirty[i].Overlaps(dirty[j]) || dirty[j].empty() || dirty[i].empty()) {
                    // The merged rectangle may now overlap ones already compared, and erasing
                    // shifts the indices, so the scan starts over. Empty rectangles are absorbed
                    // as well.
                    dirty[i] = dirty[i].Union(dirty[j]);
                    dirty.erase(dirty.begin() + static_cast<long>(j));
                    merged = true;
                    break;
                }
    }
    if (dirty.size() > 16) {
        IRect all;
        for (const IRect& r : dirty) all = all.Union(r);
        dirty.assign(1, all);
    }
}

}  // namespace

// Gives false without drawing when there is no target, the camera is not orthographic or the pixel
// buffer does not match the target's size. stats may be null and is filled only on success.
bool CanvasRasterizer::Draw(Camera& camera, CanvasDrawStats* stats) {
    const std::shared_ptr<RenderTexture> target = camera.targetTexture;
    if (!target || !camera.orthographic) return false;
    if (!target->IsCreated()) target->Create();
    const int width = target->width(), height = target->height();
    auto& pixels = target->pixels();
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    if (!camera.rasterState) camera.rasterState = std::make_shared<CanvasRasterState>();
    CanvasRasterState& state = *camera.rasterState;
    World& world = camera.gameObject().world();
    const IRect whole{0, 0, width, height};

    const Mat4 view = camera.worldToCameraMatrix();
    const Mat4 projection = camera.projectionMatrix();
    // NDC -> pixels: x from the left, y from the bottom row.
    Mat4 toPixels(1.0f);
    toPixels[0][0] = width * 0.5f;
    toPixels[1][1] = height * 0.5f;
    toPixels[3][0] = width * 0.5f;
    toPixels[3][1] = height * 0.5f;
    const Mat4 viewToPixels = toPixels * projection * view;
    const Color clear = camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox
                            ? camera.backgroundColor
                            : Color{0, 0, 0, 0};
    const Color32 clear32 = ToColor32(clear);
    uint64_t viewHash = Mix(1469598103934665603ull, viewToPixels);
    viewHash = Mix(viewHash, clear32);
    viewHash = Mix(viewHash, camera.cullingMask);
    // Reuse needs the pixels of the last pass to be there and still apply, so another view, buffer
    // or size calls for a complete repaint.
    const bool full = !state.valid || viewHash != state.viewHash || state.buffer != pixels.data() ||
                      state.bufferSize != pixels.size();

    std::vector<Item>& items = state.items;
    items.clear();
    auto visible = [&](const Component& c) {
        const SceneObject& o = c.gameObject();
        if (!c.isActiveAndEnabled() || !camera.RendersLayer(o.layer())) return false;
        // Camera space looks down -z, so the sign is turned. Only the drawable's origin is tested
        // against the clip planes, not its extent.
        const float z = -(view * Vec4(o.transform().position(), 1)).z;
        return z >= camera.nearClipPlane && z <= camera.farClipPlane;
    };
    auto affine = [&](const Component& c, float m[6]) {
        const Mat4 M = viewToPixels * c.gameObject().transform().localToWorldMatrix();
        // glm indexes column first. The local z column is left out because the quads lie at local
        // z = 0.
        m[0] = M[0][0], m[1] = M[1][0], m[2] = M[3][0];
        m[3] = M[0][1], m[4] = M[1][1], m[5] = M[3][1];
    };
    for (SpriteRenderer* s : world.FindObjectsOfType<SpriteRenderer>()) {
        if (!visible(*s)) continue;
        const Texture2D* texture = s->sprite.texture.get();
        Rect src = s->sprite.rect;
        if (s->material) {
            // A material's main texture replaces the sprite's own texture and rectangle. If it is
            // missing or not a Texture2D, the sprite is skipped.
            auto main = s->material->mainTexture();
            if (main.get() == target.get()) {
                // The canvas never samples itself: that picture is undefined while it is drawn.
                texture = nullptr;
            } else {
                texture = dynamic_cast<const Texture2D*>(main.get());
                src = {};
            }
        }
        if (!texture) continue;
        if (src.width <= 0 || src.height <= 0) src = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        // Keeps at least one texel inside the texture, so that sampling indices stay within it: in
        // a texture 64 wide, x = 60 with width 10 is cut to width 4.
        src.x = std::clamp(src.x, 0.0f, static_cast<float>(texture->width() - 1));
        src.y = std::clamp(src.y, 0.0f, static_cast<float>(texture->height() - 1));
        src.width = std::clamp(src.width, 1.0f, texture->width() - src.x);
        src.height = std::clamp(src.height, 1.0f, texture->height() - src.y);
        Vec2 size = s->size;
        if (size.x == 0 || size.y == 0) {
            const float ppu = s->sprite.pixelsPerUnit > 0 ? s->sprite.pixelsPerUnit : 100;
            size = {src.width / ppu, src.height / ppu};
        }
        Item item;
        item.id = s->instanceId();
        item.order = s->sortingOrder;
        item.texture = texture;
        item.color = s->color;
        item.srcX = src.x, item.srcY = src.y, item.srcW = src.width, item.srcH = src.height;
        float m[6];
        affine(*s, m);
        if (!Place(item, m, -size.x * 0.5f, -size.y * 0.5f, size.x, size.y, whole)) continue;
        // Whatever changes the sprite's pixels must go into this hash, or a change is not
        // repainted. The texture's address misses edits of its content, so its update count is
        // added.
        uint64_t h = Mix(1469598103934665603ull, m);
        h = Mix(h, texture);
        h = Mix(h, texture->updateCount());
        h = Mix(h, src);
        h = Mix(h, size);
        h = Mix(h, item.color);
        h = Mix(h, item.order);
        item.hash = h;
        items.push_back(std::move(item));
    }
    for (TextMesh* t : world.FindObjectsOfType<TextMesh>()) {
        if (!visible(*t) || t->text.empty()) continue;
        const Font* font = LoadFont(t->font);
        if (!font) continue;
        float m[6];
        affine(*t, m);
        // Height of a line in local units: characterSize 1 and fontSize 20 give 2; a fontSize of 0
        // or less counts as 10.
        const float em = t->characterSize * static_cast<float>(t->fontSize > 0 ? t->fontSize : 10) * 0.1f;
        const float pixelsPerUnitY = std::sqrt(m[1] * m[1] + m[4] * m[4]);
        const float ph = std::fabs(em) * pixelsPerUnitY;
        if (!std::isfinite(ph) || ph < 1) continue;
        // Larger text is stretched from a 1024 pixel bitmap: at ph = 2048 each bitmap row covers
        // two target pixels.
        const int pixelHeight = std::min(1024, static_cast<int>(std::lround(ph)));
        Item item;
        item.id = t->instanceId();
        item.order = 0;
        item.text = CachedText(t->font, *font, *t, pixelHeight);
        item.color = t->color;
        item.srcW = static_cast<float>(item.text->width);
        item.srcH = static_cast<float>(item.text->height);
        const float perPixel = em / static_cast<float>(pixelHeight);
        const float w = item.srcW * perPixel, h = item.srcH * perPixel;
        const int anchor = static_cast<int>(t->anchor);
        // The remainder picks left, centre or right and the quotient top, middle or bottom. Anchor
        // 4 gives -w / 2 and -h / 2; anchor 0 puts the text right of and below the origin.
        const float x0 = anchor % 3 == 0 ? 0 : anchor % 3 == 1 ? -w * 0.5f : -w;
        const float y0 = anchor / 3 == 0 ? -h : anchor / 3 == 1 ? -h * 0.5f : 0;
        if (!Place(item, m, x0, y0, w, h, whole)) continue;
        uint64_t hash = Mix(1469598103934665603ull, m);
        // CachedText returns the same bitmap while it stays cached, so equal text keeps an equal
        // pointer from pass to pass.
        hash = Mix(hash, item.text.get());
        hash = Mix(hash, item.color);
        item.hash = hash;
        items.push_back(std::move(item));
    }
    // Ids settle ties, so equal orders keep the same stacking in each pass, which the kept base
    // relies on.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });

    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (state.base.size() != total) state.base.assign(total, clear32);
    ++state.pass;
    // Rebuilt from this pass's items, so vanished drawables are dropped, and one that comes back
    // counts as changed.
    std::unordered_map<uint64_t, uint64_t> lastHash, changedAt;
    for (const Item& item : items) {
        auto it = state.lastHash.find(item.id);
        const bool changed = it == state.lastHash.end() || it->second != item.hash;
        lastHash[item.id] = item.hash;
        changedAt[item.id] = changed ? state.pass : state.changedAt[item.id];
    }
    // Swapped before the split below, which must see this pass's change times. The split walks
    // down from the top and stops at the first settled item, so a fresh item under a settled one
    // still belongs to the base.
    state.lastHash.swap(lastHash);
    state.changedAt.swap(changedAt);
    // The top layer: the drawables on top that changed lately.
    size_t split = items.size();
    while (split > 0 && state.pass - state.changedAt[items[split - 1].id] < kSettlePasses) --split;

    long long painted = 0;
    std::vector<IRect> outDirty;
    auto redraw = [&](std::vector<Color32>& into, std::vector<IRect>& rects, size_t from, size_t to, bool clearFirst) {
        Merge(rects);
        for (IRect r : rects) {
            r = r.Intersect(whole);
            if (r.empty()) continue;
            if (clearFirst)
                for (int y = r.y0; y < r.y1; ++y)
                    std::fill_n(into.begin() + static_cast<long>(static_cast<size_t>(y) * width + r.x0), r.x1 - r.x0, clear32);
            for (size_t i = from; i < to; ++i) DrawItem(items[i], r, into, width, painted);
        }
    };

    // The base layer: what changed in it is drawn again, and what settled on its top is added.
    std::unordered_map<uint64_t, Prev> baseNext;
    std::vector<IRect> baseDirty;
    size_t firstAdded = split;
    bool addedBelowKept = false;
    for (size_t i = 0; i < split; ++i) {
        const Item& item = items[i];
        baseNext.emplace(item.id, Prev{item.hash, item.bounds});
        auto it = state.baseDrawn.find(item.id);
        if (it == state.baseDrawn.end()) {
            if (firstAdded == split) firstAdded = i;
        } else {
            if (it->second.hash != item.hash) {
                baseDirty.push_back(item.bounds);
                baseDirty.push_back(it->second.bounds);
            }
            // An old base item lies above a new one: with A and C drawn and B now between them,
            // painting B last would put it over C, so its area is redrawn in order.
            if (firstAdded != split) addedBelowKept = true;
        }
    }
    // Removed, hidden or moved to the top layer: the base must show what lay under it.
    for (const auto& [id, prev] : state.baseDrawn)
        if (!baseNext.count(id)) baseDirty.push_back(prev.bounds);
    if (full) {
        baseDirty.assign(1, whole);
        outDirty.assign(1, whole);
    } else if (baseDirty.empty() && !addedBelowKept) {
        // Only additions on top: drawn onto the base as they are, nothing under them again.
        for (size_t i = firstAdded; i < split; ++i) {
            DrawItem(items[i], whole, state.base, width, painted);  // all of them are additions here
            outDirty.push_back(items[i].bounds);
        }
    } else {
        for (size_t i = firstAdded; i < split; ++i)
            if (!state.baseDrawn.count(items[i].id)) baseDirty.push_back(items[i].bounds);
    }
    if (!baseDirty.empty()) {
        redraw(state.base, baseDirty, 0, split, true);
        outDirty.insert(outDirty.end(), baseDirty.begin(), baseDirty.end());
    }

    // The top layer over the base: where it changed, or something moved between the layers.
    std::unordered_map<uint64_t, Prev> topNext;
    for (size_t i = split; i < items.size(); ++i) {
        const Item& item = items[i];
        topNext.emplace(item.id, Prev{item.hash, item.bounds});
        auto it = state.topDrawn.find(item.id);
        if (it == state.topDrawn.end()) outDirty.push_back(item.bounds);
        else if (it->second.hash != item.hash) {
            outDirty.push_back(item.bounds);
            outDirty.push_back(it->second.bounds);
        }
    }
    // Gone from the top, perhaps because it settled into the base; its area is composed again
    // either way.
    for (const auto& [id, prev] : state.topDrawn)
        if (!topNext.count(id)) outDirty.push_back(prev.bounds);
    Merge(outDirty);
    for (IRect r : outDirty) {
        r = r.Intersect(whole);
        if (r.empty()) continue;
        for (int y = r.y0; y < r.y1; ++y) {
            const size_t row = static_cast<size_t>(y) * width;
            // Starting from the base removes last pass's top items; blending over the old pixels
            // would deepen half-transparent ones at every pass.
            std::copy_n(state.base.begin() + static_cast<long>(row + r.x0), r.x1 - r.x0,
                        pixels.begin() + static_cast<long>(row + r.x0));
        }
        for (size_t i = split; i < items.size(); ++i) DrawItem(items[i], r, pixels, width, painted);
    }
    for (IRect r : outDirty) {
        // Reported after the pixels are final. A pass without changes has no rectangles and marks
        // nothing.
        r = r.Intersect(whole);
        if (!r.empty()) target->MarkContentChanged(r.x0, r.y0, r.x1, r.y1);
    }
    state.baseDrawn.swap(baseNext);
    state.topDrawn.swap(topNext);
    state.viewHash = viewHash;
    state.buffer = pixels.data();
    state.bufferSize = pixels.size();
    state.valid = true;
    if (stats) {
        stats->drawables = static_cast<int>(items.size());
        stats->pixels = painted;
        stats->fullRedraw = full;
    }
    return true;
}

}  // namespace tolvan

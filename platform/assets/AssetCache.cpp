/*
 * Keeps a list of the live asset caches and sweeps them for entries that nobody outside the caches
 * shares. A cache enters the list in its constructor and leaves it in its destructor, so a sweep
 * reaches just those alive at that moment. The tally is filled through Account while the asset
 * still exists, then serves as both the log line and the result.
 */
#include "platform/assets/AssetCache.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace tolvan {

namespace {
// A function static is built on first use, so a global cache can sign up whatever the start-up
// order. It is complete before that cache is, and so is destroyed after it.
std::vector<detail::AssetCacheBase*>& Caches() {
    static std::vector<detail::AssetCacheBase*> caches;
    return caches;
}

template <typename V>
size_t BytesOf(const std::vector<V>& v) {
    return v.size() * sizeof(V);
}

void AddCount(std::string& out, int n, const char* one, const char* many) {
    if (n == 0) return;
    if (!out.empty()) out += ", ";
    out += fmt::format("{} {}", n, n == 1 ? one : many);
}
}  // namespace

std::string UnloadedAssets::Describe() const {
    std::string out;
    AddCount(out, textures, "texture", "textures");
    AddCount(out, meshes, "mesh", "meshes");
    AddCount(out, clips, "sound clip", "sound clips");
    AddCount(out, renderTextures, "render texture", "render textures");
    if (out.empty()) return "nothing";
    // A MB here is 1024 * 1024 bytes: 1572864 bytes print as 1.5 MB.
    return fmt::format("{} ({:.1f} MB)", out, static_cast<double>(bytes) / (1024.0 * 1024.0));
}

namespace detail {

void Account(const Texture& texture, UnloadedAssets& freed) {
    if (const auto* t = dynamic_cast<const Texture2D*>(&texture)) {
        ++freed.textures;
        freed.bytes += BytesOf(t->GetPixels32());
    } else if (const auto* r = dynamic_cast<const RenderTexture*>(&texture)) {
        ++freed.renderTextures;
        freed.bytes += BytesOf(r->pixels());
    } else {
        ++freed.textures;  // a cubemap holds no pixels of its own headless
    }
}

void Account(const Mesh& mesh, UnloadedAssets& freed) {
    ++freed.meshes;
    freed.bytes += BytesOf(mesh.vertices) + BytesOf(mesh.normals) + BytesOf(mesh.tangents) + BytesOf(mesh.colors) +
                   BytesOf(mesh.uv) + BytesOf(mesh.uv2) + BytesOf(mesh.triangles);
}

void Account(const AudioClip& clip, UnloadedAssets& freed) {
    ++freed.clips;
    freed.bytes += BytesOf(clip.data());
}

AssetCacheBase::AssetCacheBase() { Caches().push_back(this); }

AssetCacheBase::~AssetCacheBase() { std::erase(Caches(), this); }

}  // namespace detail

UnloadedAssets Resources::UnloadUnusedAssets() {
    UnloadedAssets freed;
    // A cached asset may hold another cache's asset (a sheet its picture): sweep again
    // until a pass frees nothing. A pass only shrinks the caches, so this ends.
    for (;;) {
        int dropped = 0;
        // If the picture's cache comes before the sheet's, pass one skips the picture (two
        // holders) and drops the sheet, pass two drops the picture, and pass three drops nothing
        // and ends the loop.
        for (size_t i = 0; i < Caches().size(); ++i) dropped += Caches()[i]->DropUnused(freed);
        if (dropped == 0) break;
    }
    if (freed.total() > 0) Log::Infof("Unloaded unused assets: {}", freed.Describe());
    return freed;
}

}  // namespace tolvan

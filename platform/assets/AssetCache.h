#pragma once
// Loaded assets shared by name, and the sweep that unloads the ones only a cache still
// holds. Textures, meshes and clips are shared_ptrs held by their users (components,
// materials, sprites); a cache keeps one more reference so the next user gets the same
// copy instead of a second load. UnloadUnusedAssets drops the caches' references that
// nobody else shares, so those assets are freed; the window's GPU copies follow at the end
// of its next frame, since it only holds weak handles to what it uploaded.
//
// Caches and the sweep belong to the main thread.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tolvan {

class Texture;
class Mesh;
class AudioClip;

// What a sweep freed: counts per kind, and the pixel, sample and vertex bytes they held.
struct UnloadedAssets {
    int textures = 0;
    int meshes = 0;
    int clips = 0;
    int renderTextures = 0;
    size_t bytes = 0;

    int total() const { return textures + meshes + clips + renderTextures; }
    // "2 textures, 1 sound clip (1.5 MB)" style, for a log line; "nothing" when empty.
    std::string Describe() const;
};

namespace detail {
// Adds one freed asset to the tally; a render texture counts apart from other textures.
void Account(const Texture& texture, UnloadedAssets& freed);
void Account(const Mesh& mesh, UnloadedAssets& freed);
void Account(const AudioClip& clip, UnloadedAssets& freed);

// Every cache signs itself up with the sweep for its lifetime.
class AssetCacheBase {
public:
    AssetCacheBase();
    virtual ~AssetCacheBase();
    AssetCacheBase(const AssetCacheBase&) = delete;
    AssetCacheBase& operator=(const AssetCacheBase&) = delete;
    // Drops the assets no one but this cache holds; how many it dropped.
    virtual int DropUnused(UnloadedAssets& freed) = 0;
};
}  // namespace detail

template <typename T>
class AssetCache : public detail::AssetCacheBase {
public:
    // The asset of that name, made by load() on first use or after it was unloaded. A load
    // that gave null is remembered as well, so a missing file is reported once, not per use.
    template <typename Load>
    std::shared_ptr<T> Get(std::string_view name, Load&& load) {
        auto it = entries_.find(name);
        if (it == entries_.end()) it = entries_.emplace(std::string(name), std::forward<Load>(load)()).first;
        return it->second;
    }
    bool Contains(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    size_t size() const { return entries_.size(); }

    int DropUnused(UnloadedAssets& freed) override {
        int dropped = 0;
        for (auto it = entries_.begin(); it != entries_.end();) {
            // A weak handle does not count: the window's GPU copies must not keep an asset.
            if (it->second && it->second.use_count() == 1) {
                detail::Account(*it->second, freed);
                it = entries_.erase(it);
                ++dropped;
            } else {
                ++it;
            }
        }
        return dropped;
    }

private:
    std::map<std::string, std::shared_ptr<T>, std::less<>> entries_;
};

namespace Resources {
// Frees every cached texture, mesh, clip and render texture that nothing outside the
// caches holds any more, and says what went. Whatever a live component, a material, a
// sprite or a font cache holds stays; a freed asset is loaded again when next asked for.
// Logs one line with the tally when anything was freed.
UnloadedAssets UnloadUnusedAssets();
}  // namespace Resources

}  // namespace tolvan

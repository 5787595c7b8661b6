#pragma once
// The magazine-cover studio, "MagazineCover": its sets, covers and camera positions come
// from assets/Menu/MagazineCover.json.
namespace tolvan::scenes {

inline constexpr const char* kMagazineCoverScene = "MagazineCover";

// False, with a log line, when the studio's description is missing.
bool RegisterMagazineCoverScene();

}  // namespace tolvan::scenes

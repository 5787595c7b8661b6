#pragma once
// The pictures and lists of the random looks and of the track and showroom dressing
// (assets/Looks, drawn by scripts/make_looks.py), read once per process.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/Color.h"
#include "platform/render/Texture2D.h"

namespace tolvan::scenes::LooksAssets {

// The description; an empty object when the file is missing (logged once).
const nlohmann::json& Data();
// A section of it ("opponents", "track", "showroom"); an empty object when absent.
const nlohmann::json& Section(const char* name);
// "ArrowRace" -> assets/Looks/ArrowRace.png; null (logged) when missing.
std::shared_ptr<Texture2D> Picture(const std::string& name);
// The pictures named by a list field of a section; missing ones are left out.
std::vector<std::shared_ptr<Texture>> Pictures(const nlohmann::json& section, const char* field);
// A colour from [r, g, b] or [r, g, b, a]; `fallback` for anything else.
Color ColorOf(const nlohmann::json& value, Color fallback);

}  // namespace tolvan::scenes::LooksAssets

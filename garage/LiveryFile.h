#pragma once
// The painted livery file: one picture per car and slot, "Livery_<car><slot>.png" in the
// gallery album "<product>_Livery". The livery painter writes it; the paint shop's preview
// and the car-side paint loader read it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/CarKeys.h"
#include "platform/render/Texture2D.h"

namespace LiveryFile {

inline constexpr int kSlots = Vrak::CarKeys::kPaintedSlots;  // slots 0..4, stored as livery codes 99..103
// The painter's canvas is 1024 a side: a livery file claiming more is none the game made,
// and it is refused from its header rather than decoded.
inline constexpr tolvan::PixelBudget kBudget = tolvan::PixelBudget::Square(1024);

std::string Album();
// Nothing for a slot outside 0..4 or a negative car: with one digit per slot the name
// names exactly one car and slot.
std::optional<std::string> FileName(int car, int slot);
// The stored picture; null when the slot has none (or it is not a picture, or one past kBudget).
std::shared_ptr<tolvan::Texture2D> Read(int car, int slot, int maxSize = -1, const std::string& album = Album());
// Writes the picture as PNG, replacing an earlier one; the path, or nothing with a log line.
std::optional<std::filesystem::path> Write(int car, int slot, const tolvan::Texture2D& picture,
                                           const std::string& album = Album());

}  // namespace LiveryFile

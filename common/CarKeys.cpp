/*
 * Builds the settings keys of one car by joining the car's index or name, a fixed text and
 * sometimes an item index, and reads values through them. The body-part and upgrade functions take
 * their text from the header's tables by enum value, then go through the same joining functions.
 * Nothing is put between the pieces, so any separator has to be part of the text: car 2,
 * "BodyCol_unlocked" and item 7 give "2BodyCol_unlocked7".
 */
#include "common/CarKeys.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/store/SettingsStore.h"

namespace Vrak::CarKeys {

std::string ForCar(int car, std::string_view suffix) { return fmt::format("{}{}", car, suffix); }
std::string ForCar(std::string_view carName, std::string_view suffix) { return fmt::format("{}{}", carName, suffix); }
std::string ForCarItem(int car, std::string_view text, int item) { return fmt::format("{}{}{}", car, text, item); }
std::string ForCarItem(std::string_view carName, std::string_view text, int item) {
    return fmt::format("{}{}{}", carName, text, item);
}

// The enum's value is the row number in kBodyParts and is not range-checked, so both must keep the
// same order. kUpgrades depends on Upgrade in the same way.
std::string FittedPart(int car, BodyPart part) { return ForCar(car, kBodyParts[static_cast<size_t>(part)].fitted); }
std::string PartBought(std::string_view carName, BodyPart part, int index) {
    return ForCarItem(carName, kBodyParts[static_cast<size_t>(part)].bought, index);
}

std::string FittedLevel(int car, Upgrade part) { return ForCar(car, kUpgrades[static_cast<size_t>(part)].fitted); }
std::string LevelUnlocked(std::string_view carName, Upgrade part, int level) {
    return ForCarItem(carName, kUpgrades[static_cast<size_t>(part)].unlocked, level);
}
std::string StatsKey(std::string_view carName, Upgrade part) {
    const std::string_view stats = kUpgrades[static_cast<size_t>(part)].stats;
    // Without this test an empty text would yield the bare car name as a key.
    return stats.empty() ? std::string() : ForCar(carName, stats);
}

// Both bounds are exclusive: 1.9 becomes 0, while 2 and -2 are kept.
float SnapAngle(float degrees) { return degrees > -2.0f && degrees < 2.0f ? 0.0f : degrees; }
float SnapDistance(float units) { return units > -0.00005f && units < 0.00005f ? 0.0f : units; }

// The garage flag only picks the default; a stored value reads the same on both sides. With
// kBodyCol missing, the garage gets -1 and the car 0.
int Read(int car, const IndexKey<int>& key, bool garage) {
    return tolvan::Settings::GetInt(ForCar(car, key.suffix), garage ? key.garageDefault : key.carDefault);
}
float Read(int car, const IndexKey<float>& key, bool garage) {
    return tolvan::Settings::GetFloat(ForCar(car, key.suffix), garage ? key.garageDefault : key.carDefault);
}

bool IsBought(std::string_view key) { return tolvan::Settings::GetInt(key, 0) == 1; }

Livery ClassifyLivery(int code) {
    if (code == -1) return {LiveryKind::None, 0};
    if (code == -2) return {LiveryKind::Rust, 0};
    if (code >= 0 && code < kFirstPaintedLivery) return {LiveryKind::Preset, code};
    // The slot is counted from the first painted code: 101 gives slot 2, while 104 fails the upper
    // bound and ends as Unknown.
    if (code >= kFirstPaintedLivery && code < kFirstPaintedLivery + kPaintedSlots)
        return {LiveryKind::Painted, code - kFirstPaintedLivery};
    return {LiveryKind::Unknown, 0};
}

}  // namespace Vrak::CarKeys

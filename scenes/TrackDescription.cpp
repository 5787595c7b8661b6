/*
 * Turns a track's JSON into a TrackDescription, or into one error line and no record. A single
 * JsonFields object goes through all the readers and remembers failure, so most fields are read
 * without a check after each; the loops stop at the first failure, and the final test discards the
 * half-filled record. Fields absent from the file rely on the defaults in the struct.
 * ParseTrackDescriptionText only turns text into JSON and hands over to ParseTrackDescription.
 */
#include "scenes/TrackDescription.h"

#include <fmt/format.h>

#include "common/RaceEnums.h"
#include "platform/assets/JsonFields.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;

// Reads the closed centre line first, then the cross-section. Fewer than three points enclose no
// loop and are refused, and a bad point ends the reading here, before the length is computed from
// it.
void ReadShape(JsonFields& r, const Json& j, TrackShape& shape) {
    const Json* points = r.List(j, "points", "points", TrackDescription::kMaxPoints);
    if (!points || points->size() < 3) {
        r.Fail("points", fmt::format("must list from 3 to {} points of the centre line", TrackDescription::kMaxPoints));
        return;
    }
    for (size_t i = 0; i < points->size() && !r.failed(); ++i)
        shape.controlPoints.push_back(r.Point((*points)[i], fmt::format("points[{}]", i), TrackDescription::kMaxCoordinate));
    if (r.failed()) return;
    double length = 0;
    // The modulo joins the last point back to the first, so the closing stretch counts as well.
    // Points at (0,0,0), (100,0,0) and (100,0,100) give 100 + 100 + 141.4, about 341 m.
    for (size_t i = 0; i < shape.controlPoints.size(); ++i)
        length += Distance(shape.controlPoints[i], shape.controlPoints[(i + 1) % shape.controlPoints.size()]);
    // The sum is zero only when all points coincide, which leaves no direction to build along.
    if (length <= 0)
        r.Fail("points", "are all at one place");
    else if (length > TrackDescription::kMaxLength)
        r.Fail("points", fmt::format("make a line {:.0f} m long (at most {:.0f} m)", length, TrackDescription::kMaxLength));

    r.Number(j, "width", "width", 0, 200, shape.width, true);
    r.Number(j, "kerbWidth", "kerbWidth", 0, 50, shape.kerbWidth);
    r.Number(j, "wallHeight", "wallHeight", 0, 100, shape.wallHeight);
    r.Number(j, "wallOffset", "wallOffset", 0, 200, shape.wallOffset);
}

// A description without "race" keeps the defaults of RaceDefaults. The two texts are checked with
// the same parsers that define the race types and difficulties, so an unknown word is refused
// here.
void ReadRace(JsonFields& r, const Json& j, TrackDescription::RaceDefaults& race) {
    const Json* defaults = r.Object(j, "race", "race");
    if (!defaults) return;
    r.Text(*defaults, "raceType", "race.raceType", race.raceType);
    if (!r.failed() && !Vrak::ParseRaceType(race.raceType)) r.Fail("race.raceType", fmt::format("\"{}\" is no race type", race.raceType));
    r.Text(*defaults, "difficulty", "race.difficulty", race.difficulty);
    if (!r.failed() && !Vrak::ParseAiDifficulty(race.difficulty))
        r.Fail("race.difficulty", fmt::format("\"{}\" is no difficulty", race.difficulty));
    r.Whole(*defaults, "laps", "race.laps", 1, TrackDescription::kMaxLaps, race.laps);
    // One below the largest grid, 64 - 1 = 63, which leaves a slot over. The bound is that overall
    // maximum, not this track's own gridSlots.
    r.Whole(*defaults, "opponents", "race.opponents", 0, TrackDescription::kMaxGridSlots - 1, race.opponents);
    if (auto it = defaults->find("reverse"); it != defaults->end()) {
        if (it->is_boolean())
            race.reverse = it->get<bool>();
        else
            race.reverse = r.Whole(*it, "race.reverse", 0, 1, 0) != 0;  // 0 or 1, as the menus store it
    }
    // Unlike "reverse", this accepts only a real boolean; 0 and 1 are refused.
    if (auto it = defaults->find("showStartingGrid"); it != defaults->end()) {
        if (it->is_boolean()) race.showStartingGrid = it->get<bool>();
        else r.Fail("race.showStartingGrid", "must be true or false");
    }
}

// A list of car names under `key`.
void ReadNames(JsonFields& r, const Json& j, const char* key, std::vector<std::string>& names) {
    const Json* list = r.List(j, key, key, TrackDescription::kMaxListEntries);
    if (!list) return;
    for (size_t i = 0; i < list->size() && !r.failed(); ++i) {
        const Json& o = (*list)[i];
        // The type test must come first, because get_ref throws on a value that is not a string.
        // An empty name is refused too, with its position, as in opponents[2].
        if (!o.is_string() || o.get_ref<const std::string&>().empty())
            r.Fail(fmt::format("{}[{}]", key, i), "must be the name of a car");
        else
            names.push_back(o.get<std::string>());
    }
}

}  // namespace

// The error text is written only when nothing is returned; on success the caller's string is left
// as it was.
std::optional<TrackDescription> ParseTrackDescription(const Json& j, std::string_view source, std::string& error) {
    JsonFields r(fmt::format("Track file {}", source));
    TrackDescription d;
    if (!j.is_object()) {
        error = fmt::format("Track file {} is not a track description (an object with \"scene\" and \"points\")", source);
        return std::nullopt;
    }
    r.Text(j, "scene", "scene", d.scene, true);
    r.Text(j, "name", "name", d.name);
    ReadShape(r, j, d.shape);
    r.Number(j, "nodeSpacing", "nodeSpacing", 0, 1000, d.nodeSpacing, true);
    r.Whole(j, "gridSlots", "gridSlots", 1, TrackDescription::kMaxGridSlots, d.gridSlots);
    r.Whole(j, "checkpoints", "checkpoints", 0, TrackDescription::kMaxGates, d.checkpoints);
    r.Whole(j, "speedTraps", "speedTraps", 0, TrackDescription::kMaxGates, d.speedTraps);
    r.Whole(j, "nightObjects", "nightObjects", 0, TrackDescription::kMaxNightObjects, d.nightObjects);
    r.Number(j, "checkpointTime", "checkpointTime", 0, 3600, d.checkpointTime);

    // Filled in a local first, so d.water stays unset when the description has no water.
    if (const Json* water = r.Object(j, "water", "water")) {
        TrackDescription::Water w;
        r.Point(*water, "position", "water.position", TrackDescription::kMaxCoordinate, w.position);
        r.Number(*water, "size", "water.size", 0, 2 * TrackDescription::kMaxCoordinate, w.size, true);
        d.water = w;
    }
    r.Flag(j, "police", "police", d.police);
    ReadRace(r, j, d.race);

    ReadNames(r, j, "opponents", d.opponents);
    ReadNames(r, j, "specialEventCars", d.specialEventCars);
    if (const Json* rewards = r.List(j, "rewards", "rewards", TrackDescription::kMaxListEntries)) {
        for (size_t i = 0; i < rewards->size() && !r.failed(); ++i) {
            const Json& entry = (*rewards)[i];
            // Puts the position into the message, so a bad amount in the third reward is reported
            // as rewards[2].currency.
            const std::string field = fmt::format("rewards[{}]", i);
            if (!entry.is_object()) {
                r.Fail(field, "must be an object");
                break;
            }
            TrackDescription::Reward reward;
            r.Whole(entry, "currency", field + ".currency", 0, 100000000, reward.currency);
            r.Text(entry, "vehicleUnlock", field + ".vehicleUnlock", reward.vehicleUnlock);
            r.Text(entry, "trackUnlock", field + ".trackUnlock", reward.trackUnlock);
            d.rewards.push_back(std::move(reward));
        }
    }

    // The one place where failures collected by the readers above turn into a refusal, so a new
    // field has to be read before it.
    if (r.failed()) {
        error = r.error();
        return std::nullopt;
    }
    return d;
}

std::optional<TrackDescription> ParseTrackDescriptionText(std::string_view text, std::string_view source, std::string& error) {
    // The last argument turns exceptions off: malformed text gives a discarded value instead.
    // Valid JSON of another kind, such as [1], passes here and is refused by
    // ParseTrackDescription.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = fmt::format("Track file {} is not valid JSON", source);
        return std::nullopt;
    }
    return ParseTrackDescription(j, source, error);
}

}  // namespace tolvan::scenes

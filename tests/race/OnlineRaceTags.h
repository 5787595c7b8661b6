#pragma once
// Reads the name tags and map pointers of a player's world (kept apart from the HUD's
// widgets, whose headers do not mix with the tag's world text).
#include <cstddef>
#include <string>

#include "platform/engine/World.h"

namespace onlinetest {

inline const std::string kNameTag = "OnlineTest/NameTag";
inline const std::string kPointer = "OnlineTest/Pointer";

void RegisterTagTemplates();

struct TagSeen {
    const tolvan::SceneObject* target = nullptr;
    std::string name;
    int reputationBand = -1;
    const tolvan::SceneObject* viewer = nullptr;
};

size_t NameTagCount(tolvan::World& world);
size_t PointerCount(tolvan::World& world);
TagSeen FirstTag(tolvan::World& world);

}  // namespace onlinetest

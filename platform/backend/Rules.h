#pragma once
// Who may read and write what in the account database. A signed-in user owns the nodes
// keyed by its id; under another user's node it may touch only the entries keyed by (or
// holding) its own id that friend requests, chat lists and unread counts need. Others
// see a user's public profile fields only.
#include <string>

#include "platform/backend/Tree.h"

namespace tolvan::backend {

enum class WriteKind { Set, Remove, Increment };

// Checked against the tree before the write. `value` is the stored form (Set) or the
// delta (Increment). False with a reason when refused.
bool CanWrite(const Json& tree, const std::string& uid, const Path& path, WriteKind kind, const Json& value,
              std::string& why);

// The part of `value` (the node at `path`) that `uid` may see; null when none.
Json Redact(const Json& value, const Path& path, const std::string& uid);

// "a-b" with `uid` one of the two ids.
bool ChatKeyHasUser(const std::string& chatKey, const std::string& uid);

}  // namespace tolvan::backend

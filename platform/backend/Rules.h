#pragma once
// Who may read and write what in the account database. A signed-in user owns the nodes
// keyed by its id; under another user's node it may touch only the entries keyed by (or
// holding) its own id that friend requests, chat lists and unread counts need, each with
// exactly the value the flows of Parts 6.142 to 6.144 write. Others see a user's public
// profile fields only.
//
// Friendship needs the other side's consent: UserFriends/<u>/List/<me> may be written by
// me only while u's request to me stands, that is UserPendingFriends/<u>/List/<me> (which
// only u writes) or UserRequestedFriends/<me>/List/<u> (which only u creates: the owner
// of a received-requests list may only remove from it). Rules are checked against the
// tree as it was before the request, so accepting is one update that writes both friend
// entries and removes both request entries.
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Tree.h"

namespace tolvan::backend {

enum class WriteKind { Set, Remove, Increment };

// One write of a request, for the rules that look at the request as a whole.
struct RequestWrite {
    Path path;
    WriteKind kind;
};

// Checked against the tree before the write. `value` is the stored form (Set) or the
// delta (Increment); `request` holds every write of the same request. False with a reason
// when refused.
bool CanWrite(const Json& tree, const std::string& uid, const Path& path, WriteKind kind, const Json& value,
              std::string& why, const std::vector<RequestWrite>& request = {});

// Whether `uid` may keep a listener at `path`: not the root or a whole top-level node, and
// not another user's private lists or a chat of others.
bool CanListen(const std::string& uid, const Path& path, std::string& why);

// The part of `value` (the node at `path`) that `uid` may see; null when none.
Json Redact(const Json& value, const Path& path, const std::string& uid);
// Whether `uid` sees the whole node at `path` (its own nodes, a chat of its own), so a
// view can be taken from the node itself without a redacted copy.
bool SeesWhole(const Path& path, const std::string& uid);

// Listeners whose views of `path` are the same: the viewer's id, or "*" where every
// other user sees the same (another user's public record, a chat of two).
std::string ViewClass(const Path& path, const std::string& uid);

// A user id: 1 to 128 ASCII letters and digits. Chat keys join two ids with "-", so an id
// holding one would make a key name two different pairs.
bool ValidUserId(std::string_view uid);

// "a-b" with `uid` one of the two ids.
bool ChatKeyHasUser(const std::string& chatKey, const std::string& uid);
// The other id of a chat key holding `uid`; empty when it holds none.
std::string ChatPartner(const std::string& chatKey, const std::string& uid);

// Whose stored bytes a node counts toward (the quota of item 6): the user a node is keyed
// by, a message's writer, a typing entry's typist; empty for none. `node` is the node
// itself when known (a message's writer is read from it).
std::string QuotaOwner(const Json& tree, const Path& path, const Json* node = nullptr);

}  // namespace tolvan::backend

#pragma once
// Whether the online services can be reached, as a phone reports its network: not at all,
// over carrier data, or over a local network.
#include <optional>

namespace tolvan {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace Network {
// The device's network: a desktop is on its local network (the rewarded video's stand-in
// serves from this machine).
NetworkReachability Reachability();

// A room service that other players can reach, which is what makes a menu visit online:
// the one $TOLVAN_ROOMS names, when it answers within a short wait (probed at most once
// every few seconds), or the embedded one on loopback when the player asked for it
// (`tolvan --online`). The embedded server alone, which nobody else can join, is no
// reason to be online.
NetworkReachability RoomServiceReachability();
// Whether the embedded room server counts as a room service (set by --online).
void SetEmbeddedRoomServiceWanted(bool wanted);
bool EmbeddedRoomServiceWanted();

// Tests (and a headless run) fix the answer of both; nullopt probes again.
void SetReachabilityOverride(std::optional<NetworkReachability> answer);
}  // namespace Network

}  // namespace tolvan

#pragma once
// Whether the online services can be reached, as a phone reports its network: not at all,
// over carrier data, or over a local network. On a desktop the answer comes from the room
// service itself: the configured one when it answers, else the embedded one on loopback.
#include <optional>

namespace tolvan {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace Network {
// Probes at most once every few seconds; a configured server that does not answer within
// a short wait reads as not reachable.
NetworkReachability Reachability();
// Tests (and a headless run) fix the answer; nullopt probes again.
void SetReachabilityOverride(std::optional<NetworkReachability> answer);
}  // namespace Network

}  // namespace tolvan

#pragma once
// A room server on a thread of the game's own process, so online modes work on one
// machine with nothing set up. Its log lines wait for the main thread (FlushLog).
#include <cstdint>

namespace tolvan {

namespace EmbeddedRoomServer {
inline constexpr uint16_t kDefaultPort = 5055;
// Starts the server on loopback unless it runs already; false when the port is taken
// (another game or server on this machine holds it, and can be joined instead).
bool Start(uint16_t port = kDefaultPort);
bool Running();
uint16_t Port();
void Stop();
void FlushLog();
}  // namespace EmbeddedRoomServer

}  // namespace tolvan

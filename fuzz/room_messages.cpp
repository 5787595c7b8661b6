// The room server's decoder of what clients send, on any bytes: it refuses or accepts
// without crashing, and what it accepts survives being encoded again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/net/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tolvan::wire;
    std::string reason;
    auto message = DecodeClientMessage({data, size}, reason);
    if (!message) return 0;
    std::string again;
    if (!DecodeClientMessage(Encode(message->raw), again)) std::abort();  // accepted once, accepted always
    return 0;
}

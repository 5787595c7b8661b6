// The room server's decoder of what clients send, on any bytes: it refuses or accepts
// without crashing, and what it accepts survives being encoded again. Motion read in place
// is taken only where the decoder takes it too, through the same view.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/net/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tolvan::wire;
    std::string reason;
    auto message = DecodeClientMessage({data, size}, reason);
    auto inPlace = ReadSyncInPlace({data, size});
    if (inPlace && (!message || !std::holds_alternative<msg::Sync>(message->payload) ||
                    std::get<msg::Sync>(message->payload).view != inPlace->view))
        std::abort();
    if (!message) return 0;
    std::string again;
    if (!DecodeClientMessage(Encode(message->raw), again)) std::abort();  // accepted once, accepted always
    return 0;
}

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/net/Reachability.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tolvan::Log::SetQuiet(true);  // tests read the lines through LogCapture
    // No test reaches for the room service unless it says so.
    tolvan::Network::SetReachabilityOverride(tolvan::NetworkReachability::NotReachable);
    return RUN_ALL_TESTS();
}

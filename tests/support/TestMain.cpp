#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/net/Reachability.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Expectations are written in the invariant number format, whatever the developer's locale.
    setenv("LC_ALL", "C", 1);
    tolvan::Log::SetQuiet(true);  // tests read the lines through LogCapture
    // No test reaches for the room service unless it says so.
    tolvan::Network::SetReachabilityOverride(tolvan::NetworkReachability::NotReachable);
    return RUN_ALL_TESTS();
}

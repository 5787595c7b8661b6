#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tolvan::Log::SetQuiet(true);  // tests read the lines through LogCapture
    return RUN_ALL_TESTS();
}

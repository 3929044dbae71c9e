// Test entry: the engine expects the x87 unit as the program sets it up at start.
#include "FloatingPoint.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    InitFloatingPoint();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

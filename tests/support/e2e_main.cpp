// End-to-end tests load the built INST32.dll themselves, as a host does.
#include <gtest/gtest.h>

#include "support/crash_guard.h"

int main(int argc, char** argv)
{
    FailTheRunOnCrash();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

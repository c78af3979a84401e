// Unit tests link the library's code and resources into the test program:
// the library's module handle is the program's own.
#include <gtest/gtest.h>

#include "module/module_state.h"
#include "support/crash_guard.h"

int main(int argc, char** argv)
{
    g_module = GetModuleHandleA(NULL);
    FailTheRunOnCrash();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

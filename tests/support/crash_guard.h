#pragma once
// Makes a crash fail the test program: under Wine the debugger that reports
// an unhandled exception lets the process end with status 0, which ctest
// would take for a pass.
void FailTheRunOnCrash();

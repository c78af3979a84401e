#pragma once
// Double-byte (code page 932, Shift-JIS) characters for directory names, and
// the guard of the tests that need that code page: they run as the *_cp932
// tests under LC_ALL=ja_JP.UTF-8 and are skipped under any other.
#include <gtest/gtest.h>

#include <windows.h>

#define DBCS_HYOU "\x95\x5c"          // trail byte 0x5C: never a backslash
#define DBCS_SO "\x83\x5c"            // trail byte 0x5C as well
#define DBCS_KANA_A "\x83\x41"        // trail byte 'A': must survive lower-casing
#define DBCS_KANA_LOWER "\x83\x61"    // trail byte 'a': must survive upper-casing

#define SKIP_UNLESS_CODE_PAGE_932()                  \
    do {                                             \
        if (GetACP() != 932)                         \
            GTEST_SKIP() << "needs code page 932";   \
    } while (0)

// The names of the product's data set and the matching of its patterns.
#include "module/data_set.h"

// Tables of names, not of pointers to them: the DLL then carries no
// relocation for each.
const char kDataFiles[][kShortNameSize] = {
    "reports.tbl", "saverprt.win", "sqldial.tbl", "unfcdtyp.tbl",
    "project.tkw", "projuser.mas", "tkmaster.dat", "sqldial.v62",
};
const int kDataFileCount = sizeof kDataFiles / sizeof kDataFiles[0];

const char kTemplateFiles[][kShortNameSize] = {
    "vbtabst.frx", "vbcntrls.vbt", "vbcode.bas",  "vbmdiwin.frx",
    "vbmdiwin.vbt", "vbproj.vbt",  "vbrline.frx", "vbrline.vbt",
    "vbtabns.frx", "vbtabns.vbt",  "standard.vbt", "vbtabst.vbt",
};
const int kTemplateFileCount = sizeof kTemplateFiles / sizeof kTemplateFiles[0];

const char kDataFilePattern[] = "#blp*.*";
const char kUserIniPattern[] = "TKW*.INI";

// Case-insensitive match of a whole name against a pattern of literal
// characters, "*" (any run) and "?" (any one character). As on the platform,
// a trailing ".*" also matches a name without an extension.
static bool MatchesFrom(const char* name, const char* pattern)
{
    for (; *pattern != '\0'; ++pattern, ++name) {
        if (*pattern == '*') {
            for (const char* rest = name;; ++rest) {
                if (MatchesFrom(rest, pattern + 1))
                    return true;
                if (*rest == '\0')
                    return false;
            }
        }
        if (*name == '\0')
            return false;
        if (*pattern != '?' && CharUpperA((LPSTR)(UINT_PTR)(BYTE)*pattern) !=
                                   CharUpperA((LPSTR)(UINT_PTR)(BYTE)*name))
            return false;
    }
    return *name == '\0';
}

bool WINAPI MatchesPattern(const char* name, const char* pattern)
{
    if (MatchesFrom(name, pattern))
        return true;
    // The patterns are the library's own, short names.
    char shortened[kShortNameSize];
    int length = lstrlenA(pattern);
    if (length < 2 || length >= (int)sizeof shortened || lstrcmpA(pattern + length - 2, ".*") != 0)
        return false;
    CopyMemory(shortened, pattern, length - 2);
    shortened[length - 2] = '\0';
    return MatchesFrom(name, shortened);
}

bool WINAPI IsDataSetName(const char* name)
{
    for (int i = 0; i < kDataFileCount; ++i)
        if (lstrcmpiA(name, kDataFiles[i]) == 0)
            return true;
    return MatchesPattern(name, kUserIniPattern) || MatchesPattern(name, kDataFilePattern);
}

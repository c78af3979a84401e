#pragma once
// The names of the product's data set: what a move carries, parking puts
// out of the copy's way and the clean-up removes, and what nothing else of
// the library (its log, its temporary files) may ever be called.
#include "module/module_state.h"

// The data files the product modifies at run time, in order (the first one
// marks a directory as holding data files), and the template files.
extern const char kDataFiles[][kShortNameSize];
extern const int kDataFileCount;
extern const char kTemplateFiles[][kShortNameSize];
extern const int kTemplateFileCount;
extern const char kDataFilePattern[];    // "#blp*.*"
extern const char kUserIniPattern[];     // "TKW*.INI"
// Two of the data files with rules of their own: the SQL dialect table and
// its backup (the names in kDataFiles, not copies of them).
static const char* const kSqlDialectTable = kDataFiles[2];   // "sqldial.tbl"
static const char* const kSqlDialectBackup = kDataFiles[7];  // "sqldial.v62"

// True when `name` (a file name as the directory search returned it) really
// matches `pattern`: the search also matches generated 8.3 names.
bool WINAPI MatchesPattern(const char* name, const char* pattern);
// True when a file called `name` (no directory) would be taken for one of
// the data set: a named data file, a user settings file TKW*.INI (TKW.INI
// included) or a #blp file.
bool WINAPI IsDataSetName(const char* name);

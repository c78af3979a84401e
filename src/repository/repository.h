#pragma once
// The product's repository and utility libraries, bound at run time from the
// installation directory, the database engine files staged for them, and the
// registration of the sample projects.
#include <windows.h>

int InitKXDLL(const char* installDir);
void ExitKXDLL();
int InitUtilDLL(const char* installDir);
void CopyToWinDir(const char* installDir, const char* fileName);
int WINAPI InitCallback();

int RegisterSampleProjects(const char* installDir);
void RegisterSampleProject(const char* installDir, const char* name, const char* subdirectory);

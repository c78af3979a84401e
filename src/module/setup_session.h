#pragma once
// One setup at a time for each user. The hand-off file is the user's, so a
// second setup of the same user started between another's two calls would
// take that one's choice and share its files. The session lives in a named
// shared block that the process keeps until it ends, so an unload of the
// DLL between the two calls (as some hosts do) keeps the setup's claim.
#include <windows.h>

// Claims the session for this process: false when another living process
// holds it. A claim this process already holds is kept.
bool BeginSetup();
// Gives the session up at the end of the update.
void EndSetup();

// The choice of this setup could not be written to the hand-off file: the
// update must not take what the file holds for it, and keeps the data at
// `dataPath` (the path the installation records). Null to clear.
void SetUnrecordedChoice(const char* dataPath);
// The path the update keeps instead, or null when the hand-off file holds
// this setup's choice.
const char* UnrecordedChoice();

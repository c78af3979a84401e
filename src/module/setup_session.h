#pragma once
// One setup at a time for each user. The hand-off file is the user's, so a
// second setup of the same user started between another's two calls would
// take that one's choice and share its files. The session lives in a named
// shared block that the process keeps until it ends, so an unload of the
// DLL between the two calls (as some hosts do) keeps the setup's claim.
//
// The claim is the setup's, not a process's: the environment variable
// INST32_SETUP carries the setup's identifier, so that a host whose two
// calls run in two processes (a window's process and an elevated one)
// passes it on and the second process continues the setup.
#include "module/win32.h"

// Claims the session for this setup: false when another setup with a living
// process holds it, and when the guard can't be had at all (its name taken
// by something else, no block, no identifier): it refuses rather than lets
// a second setup through. The identifier is read from INST32_SETUP; when
// that is not set one is made and set in this process's environment.
bool WINAPI BeginSetup();
// Gives the session up at the end of the update.
void WINAPI EndSetup();

// The choice of this setup could not be written to the hand-off file: the
// update must not take what the file holds for it, and keeps the data where
// the installation records them.
void WINAPI SetUnrecordedChoice(bool unrecorded);
bool WINAPI UnrecordedChoice();

#include "module/setup_session.h"

#include "module/module_state.h"

struct SetupSession {
    LONG owner;                 // process id of the setup between its calls, or 0
    LONG handOffFailed;         // its choice is not what the hand-off file holds
    char dataPath[kPathSize];   // where the update keeps the data instead
};

static SetupSession* s_session;

// The session block, mapped once per load of the DLL. Its handle is never
// closed: the block must outlive an unload of the DLL, and goes with the
// process.
static SetupSession* Session()
{
    if (s_session != NULL)
        return s_session;
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0,
                                        sizeof(SetupSession), "Local\\INST32 setup session");
    if (mapping != NULL)
        s_session = (SetupSession*)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    return s_session;
}

// True when process `id` has ended (or can't be seen at all).
static bool HasEnded(DWORD id)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process == NULL)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

bool BeginSetup()
{
    SetupSession* session = Session();
    if (session == NULL)
        return true;  // no way to tell: a setup is not stopped for that
    LONG me = (LONG)GetCurrentProcessId();
    for (;;) {
        LONG owner = InterlockedCompareExchange(&session->owner, me, 0);
        if (owner == 0) {
            session->handOffFailed = 0;
            return true;
        }
        if (owner == me)
            return true;
        // A setup that ended without its update leaves its claim behind only
        // while some other process still has the block open.
        if (!HasEnded((DWORD)owner) ||
            InterlockedCompareExchange(&session->owner, 0, owner) != owner)
            return false;
    }
}

void EndSetup()
{
    SetupSession* session = Session();
    if (session == NULL || session->owner != (LONG)GetCurrentProcessId())
        return;
    session->handOffFailed = 0;
    session->owner = 0;
}

void SetUnrecordedChoice(const char* dataPath)
{
    SetupSession* session = Session();
    if (session == NULL)
        return;
    session->handOffFailed = 0;
    if (dataPath == NULL || lstrlenA(dataPath) >= kPathSize)
        return;
    lstrcpyA(session->dataPath, dataPath);
    session->handOffFailed = 1;
}

const char* UnrecordedChoice()
{
    SetupSession* session = Session();
    return session != NULL && session->handOffFailed ? session->dataPath : NULL;
}

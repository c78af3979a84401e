#include "module/setup_session.h"

#include "module/module_state.h"

// A setup's identifier: what a host sets in INST32_SETUP, or one of ours.
const int kSetupIdSize = 64;

struct SetupSession {
    LONG owner;                 // process id of the setup's latest call, or 0
    LONG handOffFailed;         // its choice is not what the hand-off file holds
    char setup[kSetupIdSize];   // the identifier of the setup holding the claim
};

static const char kSessionName[] = "Local\\INST32 setup session";
static const char kSetupVariable[] = "INST32_SETUP";

static SetupSession* s_session;

// The session block, mapped once per load of the DLL. Its handle is never
// closed: the block must outlive an unload of the DLL, and goes with the
// process. Null when the name is another object's (an event, say) or a
// smaller block, which can't be mapped at this size.
static SetupSession* Session()
{
    if (s_session != NULL)
        return s_session;
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0,
                                        sizeof(SetupSession), kSessionName);
    if (mapping != NULL)
        s_session =
            (SetupSession*)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(SetupSession));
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

// `id` (kSetupIdSize bytes) = this setup's identifier: INST32_SETUP as the
// host or an earlier call set it, or one made now and set there, for this
// process's later calls and the processes it starts. This process's id
// will do: no other living process has it, and a claim left by an ended
// one of that id is free to be taken anyway. False for a value too long to
// be one of ours or a host's.
static bool SetupIdentifier(char* id)
{
    DWORD length = GetEnvironmentVariableA(kSetupVariable, id, kSetupIdSize);
    if (length != 0)
        return length < (DWORD)kSetupIdSize;
    wsprintfA(id, "%lx", GetCurrentProcessId());
    SetEnvironmentVariableA(kSetupVariable, id);
    return true;
}

bool WINAPI BeginSetup()
{
    SetupSession* session = Session();
    char id[kSetupIdSize];
    if (session == NULL || !SetupIdentifier(id))
        return false;
    LONG me = (LONG)GetCurrentProcessId();
    for (;;) {
        LONG owner = InterlockedCompareExchange(&session->owner, me, 0);
        if (owner == 0) {
            lstrcpyA(session->setup, id);
            session->handOffFailed = 0;
            return true;
        }
        // The same setup, in this process or another one of its own.
        if (lstrcmpA(session->setup, id) == 0) {
            session->owner = me;
            return true;
        }
        // A setup that ended without its update leaves its claim behind only
        // while some other process still has the block open.
        if (!HasEnded((DWORD)owner) ||
            InterlockedCompareExchange(&session->owner, 0, owner) != owner)
            return false;
    }
}

void WINAPI EndSetup()
{
    SetupSession* session = Session();
    if (session == NULL || session->owner != (LONG)GetCurrentProcessId())
        return;
    session->handOffFailed = 0;
    session->owner = 0;
}

void WINAPI SetUnrecordedChoice(bool unrecorded)
{
    SetupSession* session = Session();
    if (session != NULL)
        session->handOffFailed = unrecorded;
}

bool WINAPI UnrecordedChoice()
{
    SetupSession* session = Session();
    return session != NULL && session->handOffFailed;
}

// Stand-in for the product's utility library "tkutil32.dll": the session
// class TKUSESSION, whose object must be alive while the repository library
// runs. The object lives in storage of the caller's choosing; the library
// only counts the live ones, so that the repository stand-in can refuse to
// start without a session.
//
// Trace lines (see ../common/standin_trace.h):
//     tkutil32 DllMain PROCESS_ATTACH
//     tkutil32 TKUSESSION::TKUSESSION this=0x0041C020 session=1
//     tkutil32 TKUSESSION::~TKUSESSION this=0x0041C020 session=1
//     tkutil32 TKUSESSION::~TKUSESSION this=0x0041C020 not a session
//     tkutil32 DllMain PROCESS_DETACH
// "session=N" numbers the sessions constructed since the library was loaded.
#include "standin_trace.h"

static const DWORD kSessionSignature = 0x53554B54;  // "TKUS"

// The object as this stand-in lays it out: 16 bytes.
class TKUSESSION {
public:
    TKUSESSION();
    ~TKUSESSION();

private:
    DWORD signature_;
    DWORD number_;
    char engine_[8];
};

static LONG g_liveSessions = 0;
static DWORD g_sessionsConstructed = 0;

// Member functions: g++ calls them with the object in ECX (__thiscall), as
// the setup-support library does.
TKUSESSION::TKUSESSION()
{
    signature_ = kSessionSignature;
    number_ = ++g_sessionsConstructed;
    lstrcpyA(engine_, "Btrieve");
    ++g_liveSessions;
    StandinTrace("tkutil32 TKUSESSION::TKUSESSION this=0x%08lX session=%lu", (DWORD)(UINT_PTR)this,
                 number_);
}

TKUSESSION::~TKUSESSION()
{
    if (signature_ != kSessionSignature) {
        StandinTrace("tkutil32 TKUSESSION::~TKUSESSION this=0x%08lX not a session",
                     (DWORD)(UINT_PTR)this);
        return;
    }
    StandinTrace("tkutil32 TKUSESSION::~TKUSESSION this=0x%08lX session=%lu",
                 (DWORD)(UINT_PTR)this, number_);
    signature_ = 0;
    --g_liveSessions;
}

// Not a product entry point: lets the repository stand-in check that a
// session exists before it starts.
extern "C" LONG WINAPI TKULiveSessions()
{
    return g_liveSessions;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    const char* name = StandinReason(reason);
    if (name != NULL)
        StandinTrace("tkutil32 DllMain %s", name);
    return TRUE;
}

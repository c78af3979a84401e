// The System Data Path answered without windows: a deployment tool gives the
// answer in the setup's environment before GetSysDataPath runs.
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"
#include "selection/selection.h"

// The answer that stands for No: the installation keeps what it records.
static const char kKeepWord[] = "KEEP";
// The answer as logged, refused or taken (texts, not pointers: the DLL
// carries no relocation for them).
static const char kAnswerLines[][32] = {"unattended answer \"%s\": refused",
                                        "unattended answer \"%s\": %s"};

bool WINAPI AnswerUnattended(const char* installDir)
{
    const char* answer = UnattendedAnswer();
    char path[kPathSize];
    const char* chosen = path;
    if (lstrcmpiA(answer, kKeepWord) == 0) {
        // As No to the question: the recorded path, for a fresh installation
        // its own directory; one that can't be used is kept as it is
        // recorded, and no path is carried.
        if (!RecordedSystemDataPath(installDir, g_pathBuffer))
            g_pathBuffer[0] = '\0';
        chosen = g_pathBuffer;
    } else if (!CheckTypedPath(NULL, answer, path)) {
        // A path is the person's Yes, the text typed, OK and Yes to its
        // creation: the dialog's own checks, with no box to show.
        chosen = NULL;
    }
    LogLine(kAnswerLines[chosen != NULL], answer, chosen);
    if (chosen == NULL) {
        // Should the host go on all the same, UpdateAppInfo finds no chosen
        // path either and leaves the data where they are.
        g_pathBuffer[0] = '\0';
        return false;
    }
    WriteHandOff(chosen);
    return true;
}

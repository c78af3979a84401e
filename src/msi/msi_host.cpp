// Properties, action data and the installation's log.
#include "msi/msi_host.h"

#include "module/setup_log.h"
#include "paths/paths.h"

static MSIHANDLE s_install;
// Each library line escaped for a format string: every byte may become four.
static char s_escaped[4 * 1400];

bool WINAPI ReadProperty(MSIHANDLE install, const char* name, char* out, DWORD size)
{
    DWORD length = size;
    out[0] = '\0';
    return MsiGetPropertyA(install, name, out, &length) == ERROR_SUCCESS;
}

// Copies the text up to the next '|' (or the end) into `field` (`size`
// bytes) and returns where the next field starts, or null when it does not
// fit. Double-byte characters are stepped over whole: a trail byte may be
// 0x7C.
static const char* NextField(const char* text, char* field, int size)
{
    int length = 0;
    while (*text != '\0' && *text != '|') {
        const char* next = CharNextA(text);
        while (text < next) {
            if (length + 1 >= size)
                return NULL;
            field[length++] = *text++;
        }
    }
    field[length] = '\0';
    return *text == '|' ? text + 1 : text;
}

bool WINAPI ReadActionData(MSIHANDLE install, ActionData* data)
{
    static char text[4 * kPathSize + 4];
    if (!ReadProperty(install, "CustomActionData", text, sizeof text))
        return false;
    const char* rest = NextField(text, data->installDir, kPathSize);
    if (rest != NULL)
        rest = NextField(rest, data->answer, sizeof data->answer);
    if (rest != NULL)
        rest = NextField(rest, data->logPath, sizeof data->logPath);
    if (rest != NULL)
        rest = NextField(rest, data->setupId, sizeof data->setupId);
    return rest != NULL;
}

int WINAPI UserInterfaceLevel(MSIHANDLE install)
{
    char text[16];
    int level = 0;
    if (ReadProperty(install, "UILevel", text, sizeof text))
        for (const char* c = text; *c >= '0' && *c <= '9'; ++c)
            level = level * 10 + (*c - '0');
    return level;
}

// The installation's log takes a line as a format string: text in brackets
// would be read as a property's name and vanish, so each bracket becomes the
// escape that prints it.
static void ToInstallationLog(const char* line)
{
    char* out = s_escaped;
    for (const char* c = line; *c != '\0';) {
        const char* next = CharNextA(c);
        if (next == c + 1 && (*c == '[' || *c == ']')) {
            *out++ = '[';
            *out++ = '\\';
            *out++ = *c++;
            *out++ = ']';
        } else {
            while (c < next)
                *out++ = *c++;
        }
    }
    *out = '\0';
    MSIHANDLE record = MsiCreateRecord(1);
    if (record == 0)
        return;
    MsiRecordSetStringA(record, 0, s_escaped);
    MsiProcessMessage(s_install, INSTALLMESSAGE_INFO, record);
    MsiCloseHandle(record);
}

void WINAPI SetVariable(const char* name, const char* value)
{
    SetEnvironmentVariableA(name, value[0] != '\0' ? value : NULL);
}

void WINAPI BeginAction(MSIHANDLE install, const char* logPath, const char* name,
                        const char* detail)
{
    s_install = install;
    g_logSink = ToInstallationLog;
    // A log named by the property; otherwise one the environment names.
    if (logPath[0] != '\0')
        SetVariable("INST32_LOG", logPath);
    char line[kPathSize * 2];
    if (!ConcatStrings(line, sizeof line, name, " ", detail))
        CopyString(line, sizeof line, name);
    BeginCall(kOtherHostCall, line);
}

UINT WINAPI EndAction(bool done)
{
    g_logSink = NULL;
    return done ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE;
}

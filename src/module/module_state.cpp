/*
 * Defines the module handle DllMain sets and the shared path buffer.
 */
#include "module/module_state.h"

HINSTANCE g_module = NULL;
char g_pathBuffer[kPathSize] = "";

/* The product's network layer, in the two variants the setup chooses from.
 * The installed name is kw32.dll; what the product asks of it is only which
 * variant it is. */
#include <windows.h>

#ifndef KW_VARIANT
#error "KW_VARIANT names the variant"
#endif

/* Also readable from outside Windows: a plain marker in the file's data. */
const char kVariantMarker[] = "TARNWICK NETWORK LAYER: " KW_VARIANT;

__declspec(dllexport) const char* WINAPI KWVariantName(void)
{
    return kVariantMarker + 24;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    (void)module;
    (void)reason;
    (void)reserved;
    return TRUE;
}

// The DLL links no C runtime, but the compiler may still emit calls to these
// for block copies and clears (ZeroMemory, array initialisers, structure
// assignment). Only the DLL links this file; the unit tests use their
// runtime's own.
#include <stddef.h>

extern "C" {

void* memset(void* destination, int value, size_t size)
{
    unsigned char* p = (unsigned char*)destination;
    while (size--)
        *p++ = (unsigned char)value;
    return destination;
}

void* memcpy(void* destination, const void* source, size_t size)
{
    unsigned char* d = (unsigned char*)destination;
    const unsigned char* s = (const unsigned char*)source;
    while (size--)
        *d++ = *s++;
    return destination;
}

void* memmove(void* destination, const void* source, size_t size)
{
    unsigned char* d = (unsigned char*)destination;
    const unsigned char* s = (const unsigned char*)source;
    if (d < s) {
        while (size--)
            *d++ = *s++;
    } else {
        d += size;
        s += size;
        while (size--)
            *--d = *--s;
    }
    return destination;
}

}

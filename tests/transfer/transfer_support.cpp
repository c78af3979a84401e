/*
 * Builds inputs and probes for the transfer tests: deterministic pseudo-random bytes, SZDD streams
 * made only of literal runs, staging-folder paths, lower-cased names and a small X: drive.
 */
#include "transfer/transfer_support.h"

#include <windows.h>

#include "paths/paths.h"
#include "support/test_support.h"

namespace transfer_tests {

std::string Bytes(size_t size, unsigned salt)
{
    std::string bytes(size, '\0');
    // Mixing the salt in gives each salt its own sequence; the +1 means salt 0 still starts from a
    // nonzero state.
    unsigned state = salt * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes the high bits, which vary more than the low bits of this generator.
        bytes[i] = (char)(state >> 16);
    }
    return bytes;
}

std::string LiteralSzdd(const std::string& plain)
{
    std::string stream = "SZDD\x88\xF0\x27\x33" "A_";
    unsigned length = (unsigned)plain.size();
    // Length is little-endian: 716800 (0xAF000) becomes 00 F0 0A 00.
    for (int i = 0; i < 4; ++i)
        stream += (char)((length >> (8 * i)) & 0xFF);
    // The last group may hold fewer than eight bytes under the same flag byte.
    for (size_t i = 0; i < plain.size(); i += 8) {
        stream += '\xFF';  // eight literal bytes follow
        stream += plain.substr(i, 8);
    }
    return stream;
}

std::string StagingFolder(const std::string& dir)
{
    return testing_support::Join(dir, "~i32");
}

std::string LeftoverStaging(const std::string& dir)
{
    char folder[MAX_PATH];
    // Returns "" when OwnFolder fails.
    return OwnFolder(dir.c_str(), "~i32", true, folder) ? folder : "";
}

std::string Lowered(std::string s)
{
    if (!s.empty())
        CharLowerA(&s[0]);
    return s;
}

std::string SmallDrive()
{
    ULARGE_INTEGER available, total;
    if (!GetDiskFreeSpaceExA("X:\\", &available, &total, NULL))
        return "";
    // Only the small tmpfs will do: a full disk must be reached by a test.
    return total.QuadPart <= 2 * 1024 * 1024 ? "X:" : "";
}

}  // namespace transfer_tests

#pragma once
// What the crash test's setup host ships and how the test tells whose a file
// is: every file's bytes follow from a tag (the person's files: their name;
// a file the setup ships: "shipped " and its name) and its size.
#include <cstddef>
#include <string>

namespace crash_files {

inline std::string Content(const std::string& tag, size_t size)
{
    unsigned state = 2166136261u;
    for (char c : tag)
        state = (state ^ (unsigned char)c) * 16777619u;
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = (char)(state >> 16);
    }
    return bytes;
}

inline std::string ShippedContent(const std::string& name, size_t size)
{
    return Content("shipped " + name, size);
}

struct ShippedFile {
    const char* name;
    size_t size;
};

// The product's files the host copies into the installation directory
// between the two calls: the data files a product ships (the person has
// edited copies of each), a template and the program. reports.tbl is large
// enough to take several writes.
const ShippedFile kShipped[] = {
    {"tarnwick.exe", 20000}, {"reports.tbl", 600000}, {"saverprt.win", 2000},
    {"sqldial.tbl", 7000},   {"unfcdtyp.tbl", 4000},  {"standard.vbt", 1500},
};

// What UpdateAppInfo answers an undisturbed setup of this product: 1 with
// windows (the boxes speak); given its answer beforehand 4, as the product
// ships neither a network layer nor a repository library, so those two
// steps can't do their part.
inline int UndisturbedUpdateResult(bool unattended)
{
    return unattended ? 4 : 1;
}

// The host writes its files in pieces of this size, each write a step.
const size_t kHostWriteSize = 64 * 1024;

// The event the host signals when it waits before the step it was told to
// stop before.
const char kStopEvent[] = "inst32-crashtest-stop";

}  // namespace crash_files

#pragma once
// Files for the transfer tests: contents that tell every byte apart, LZ
// (SZDD) streams whole and damaged, and what a transfer may leave behind.
#include <string>

namespace transfer_tests {

// `size` bytes that differ from one position (and one `salt`) to the next.
std::string Bytes(size_t size, unsigned salt);
// `plain` as an SZDD stream of literals only, as an LZ compressor writes
// data it can't shrink: every format path of the expansion, in any size.
std::string LiteralSzdd(const std::string& plain);
// The temporary folder a transfer keeps in `dir` while it runs.
std::string StagingFolder(const std::string& dir);
// The library's own staging folder in `dir` as a killed run leaves it:
// made and marked, and still there.
std::string LeftoverStaging(const std::string& dir);
// `s` in lower case, as directory listings give names.
std::string Lowered(std::string s);
// The drive with 1 MB of room that tools/wineprefix mounts as X:, or "" when
// this machine has none.
std::string SmallDrive();

}  // namespace transfer_tests

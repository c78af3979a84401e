// The built INST32.dll's version resource, read as installers read it
// (GetFileVersionInfo): the numbers they compare before they replace a copy,
// and the names Explorer's file properties show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "version.h"

using namespace testing_support;

namespace {

// Loads the DLL's whole version block once per test in SetUp; Value and Text then query into that
// buffer, so block_ must stay unchanged while their pointers are in use.
class VersionResource : public ::testing::Test {
protected:
    void SetUp() override
    {
        DWORD ignored = 0;
        // A size of zero means the DLL has no version resource, and the fatal assertion then skips
        // the test body.
        DWORD size = GetFileVersionInfoSizeA(Inst32DllPath().c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version resource in " << Inst32DllPath();
        block_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(Inst32DllPath().c_str(), 0, size, block_.data()));
    }

    // Returns a pointer into block_ and sets length, or null when the sub-block is absent.
    const void* Value(const char* subBlock, UINT* length)
    {
        void* value = nullptr;
        if (!VerQueryValueA(block_.data(), subBlock, &value, length))
            return nullptr;
        return value;
    }

    std::string Text(const char* name)
    {
        // 040904E4 is language 0x0409 and code page 0x04E4 (1252), the same pair the Translation
        // test expects.
        std::string subBlock = std::string("\\StringFileInfo\\040904E4\\") + name;
        UINT length = 0;
        const char* value = static_cast<const char*>(Value(subBlock.c_str(), &length));
        // "(missing)" keeps a null value out of std::string and shows up readably in a failed
        // comparison.
        return value ? std::string(value) : "(missing)";
    }

private:
    std::vector<char> block_;
};

// The build's version as the four numbers of the fixed part.
const WORD kBuildVersion[4] = {INST32_VERSION_BINARY};

TEST_F(VersionResource, CarriesTheBuildsVersionAsAReleasedDll)
{
    UINT length = 0;
    const VS_FIXEDFILEINFO* fixed = static_cast<const VS_FIXEDFILEINFO*>(Value("\\", &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    DWORD high = MAKELONG(kBuildVersion[1], kBuildVersion[0]);
    DWORD low = MAKELONG(kBuildVersion[3], kBuildVersion[2]);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    // Neither a debug build nor a prerelease nor a patched one.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
}

TEST_F(VersionResource, IsInUsEnglishAndWindows1252)
{
    UINT length = 0;
    const WORD* translation = static_cast<const WORD*>(Value("\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    // Exactly two WORDs means a single language and code page pair.
    ASSERT_EQ(length, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);
}

TEST_F(VersionResource, NamesTheFileTheProductAndItsMaker)
{
    struct Field {
        const char* name;
        std::string expected;
    };
    const Field fields[] = {
        {"FileVersion", INST32_VERSION_TEXT},
        {"ProductVersion", INST32_VERSION_TEXT},
        {"ProductName", "Tarnwick"},
        {"InternalName", "INST32.dll"},
        {"OriginalFilename", "INST32.dll"},
        {"CompanyName", "Tarnwick Software"},
        {"FileDescription", "Tarnwick setup support library"},
    };
    // Streaming the name labels which field failed.
    for (const Field& field : fields)
        EXPECT_EQ(Text(field.name), field.expected) << field.name;
    std::string copyright = Text("LegalCopyright");
    // rfind from position 0 returns 0 only when the text starts with the prefix.
    EXPECT_EQ(copyright.rfind("Copyright (C) ", 0), 0u) << copyright;
    EXPECT_NE(copyright.find(Text("CompanyName")), std::string::npos) << copyright;
}

}  // namespace

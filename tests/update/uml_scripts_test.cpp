/*
 * Tests InstallUmlToolScripts, which copies the product's shipped scripts from the installation
 * directory into a script folder under the tool tree that GDHOME names. Each test builds a scratch
 * installation and tool tree with UmlFixture, sets GDHOME through ScopedEnvironment, and opens a
 * WindowDriver to capture message boxes before the call. The installation directory is always
 * passed with a trailing backslash. Results are judged by the return value, directory listings,
 * file contents and the boxes shown: 1 when GDHOME leads to a usable tool tree, 0 when it is
 * unset, empty or too long.
 */
#include <gtest/gtest.h>

#include "support/standins.h"
#include "support/messages.h"
#include "support/test_support.h"
#include "support/window_driver.h"
#include "update/update.h"

using namespace testing_support;

namespace {

// Names in the case they ship with; tests index them 0 to 2 and expect failure boxes in this same
// order.
const char* const kScripts[] = {
    "UO_Export_to_Orlimet_product.pm",
    "UO_Import_from_Orlimet_product.pm",
    "OLTObject.pm",
};
// ListDir's output for a folder holding exactly the three scripts: lower-case names, sorted,
// separated by spaces.
const char kScriptListing[] =
    "oltobject.pm uo_export_to_orlimet_product.pm uo_import_from_orlimet_product.pm";
// InstallUmlTool places this file in the tool tree; reading it before and after the call shows the
// install leaves the tool's own files alone.
const char kToolOwnScript[] = "GDDatabase\\methods\\UML.gdmeth\\scripts\\uml_codegen.pm";
// Each fixture gets a fresh scratch root; only the installation directory is made here, so every
// test builds its own tool tree.
struct UmlFixture {
    std::string root = ScratchDir();
    std::string app = root + "\\App";
    std::string tool = root + "\\Tool";
    UmlFixture() { MakeDirs(app); }

    // The product's three scripts in the installation directory, the first
    // one shipped LZ-compressed.
    void ShipScripts()
    {
        // The copied script must later equal the fixture's plain bytes, so the install has to
        // expand this compressed file rather than copy it as is.
        CopyFixture("uml_script.pm", Join(app, kScripts[0]), true);
        WriteFileBytes(Join(app, kScripts[1]), "import script");
        WriteFileBytes(Join(app, kScripts[2]), "object script");
    }
};

TEST(InstallUmlToolScripts, CopiesTheScriptsIntoTheToolsUserOptions)
{
    UmlFixture f;
    f.ShipScripts();
    InstallUmlTool(f.tool);
    std::string toolScript = ReadFileBytes(Join(f.tool, kToolOwnScript));
    // GDHOME is set after InstallUmlTool so the function under test finds the tool only through
    // the environment.
    ScopedEnvironment home("GDHOME", f.tool.c_str());
    WindowDriver driver;

    EXPECT_EQ(InstallUmlToolScripts((f.app + "\\").c_str()), 1);

    std::string scripts = UmlScriptDir(f.tool);
    EXPECT_EQ(ListDir(scripts), kScriptListing);
    EXPECT_EQ(ReadFileBytes(Join(scripts, kScripts[0])), FixtureBytes("uml_script.pm"));
    EXPECT_EQ(ReadFileBytes(Join(scripts, kScripts[1])), "import script");
    EXPECT_EQ(ReadFileBytes(Join(scripts, kScripts[2])), "object script");
    // The installation keeps its scripts, and the tool its own files.
    EXPECT_EQ(ListDir(f.app), kScriptListing);
    EXPECT_EQ(ReadFileBytes(Join(f.tool, kToolOwnScript)), toolScript);
    EXPECT_TRUE(driver.boxes.empty());
}

TEST(InstallUmlToolScripts, ReplacesEarlierScriptsAndKeepsTheUsersOwn)
{
    UmlFixture f;
    f.ShipScripts();
    InstallUmlTool(f.tool);
    std::string scripts = UmlScriptDir(f.tool);
    MakeDirs(scripts);
    // Longer than the new content, so the exact match below shows the file is replaced whole, with
    // no old tail left.
    WriteFileBytes(Join(scripts, kScripts[2]), "object script of an earlier release, longer");
    WriteFileBytes(Join(scripts, "my_options.pm"), "the user's own");
    ScopedEnvironment home("GDHOME", f.tool.c_str());
    WindowDriver driver;

    EXPECT_EQ(InstallUmlToolScripts((f.app + "\\").c_str()), 1);

    // my_options.pm sorts first and survives: scripts the product does not ship are left
    // untouched.
    EXPECT_EQ(ListDir(scripts), std::string("my_options.pm ") + kScriptListing);
    EXPECT_EQ(ReadFileBytes(Join(scripts, kScripts[2])), "object script");
    EXPECT_EQ(ReadFileBytes(Join(scripts, "my_options.pm")), "the user's own");
    EXPECT_TRUE(driver.boxes.empty());
}

TEST(InstallUmlToolScripts, CopiesOnlyTheScriptsTheProductShipped)
{
    UmlFixture f;
    // Only one script exists and it is uncompressed, so ShipScripts is skipped.
    WriteFileBytes(Join(f.app, kScripts[2]), "object script");
    InstallUmlTool(f.tool);
    ScopedEnvironment home("GDHOME", f.tool.c_str());
    WindowDriver driver;

    EXPECT_EQ(InstallUmlToolScripts((f.app + "\\").c_str()), 1);

    EXPECT_EQ(ListDir(UmlScriptDir(f.tool)), "oltobject.pm");
    EXPECT_TRUE(driver.boxes.empty());
}

TEST(InstallUmlToolScripts, DoesNothingWithoutTheTool)
{
    // NULL unsets GDHOME and "" sets it empty; both must return 0 and change nothing on disk.
    const char* values[] = {NULL, ""};
    for (const char* value : values) {
        SCOPED_TRACE(value == NULL ? "GDHOME unset" : "GDHOME empty");
        UmlFixture f;
        f.ShipScripts();
        InstallUmlTool(f.tool);
        // Snapshot of the scratch root and the script folder's parent, compared after the call.
        std::string before = ListDir(f.root) + "|" + ListDir(UmlScriptDir(f.tool) + "\\..");
        ScopedEnvironment home("GDHOME", value);
        WindowDriver driver;

        EXPECT_EQ(InstallUmlToolScripts((f.app + "\\").c_str()), 0);

        EXPECT_EQ(ListDir(f.root) + "|" + ListDir(UmlScriptDir(f.tool) + "\\.."), before);
        EXPECT_FALSE(Exists(UmlScriptDir(f.tool)));
        EXPECT_TRUE(driver.boxes.empty());
    }
}

TEST(InstallUmlToolScripts, ReportsEveryScriptWhenTheToolTreeLacksTheScriptsFolder)
{
    UmlFixture f;
    f.ShipScripts();
    // The tree stops at methods, so the script folder is absent; the call still returns 1 but
    // creates no folders and fails each copy.
    MakeDirs(f.tool + "\\GDDatabase\\methods");
    ScopedEnvironment home("GDHOME", f.tool.c_str());
    WindowDriver driver;

    EXPECT_EQ(InstallUmlToolScripts((f.app + "\\").c_str()), 1);

    EXPECT_EQ(ListDir(f.tool + "\\GDDatabase\\methods"), "");
    ASSERT_EQ(driver.boxes.size(), 3u);
    // The installation directory is named in lower case, the script as shipped.
    std::string app = f.app + "\\";
    // The expected box text uses the directory lower-cased in place, while the script name keeps
    // its shipped case.
    CharLowerA(&app[0]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(driver.boxes[i].caption, "Tarnwick Installation");
        EXPECT_EQ(driver.boxes[i].text, CopyFailedText(app + kScripts[i]));
        EXPECT_EQ(driver.boxes[i].style, (UINT)(MB_OK | MB_ICONHAND));
    }
    EXPECT_EQ(ListDir(f.app), kScriptListing);
}

TEST(InstallUmlToolScripts, CreatesNothingWhenTheScriptFolderNameDoesNotFit)
{
    // The script folder adds 47 characters to GDHOME and the backslash before
    // the script names one more: a 207-character GDHOME is the longest whose
    // folder fits 255 characters.
    struct Case {
        int length;
        int result;
        bool created;
    } cases[] = {{207, 1, true}, {208, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        UmlFixture f;
        f.ShipScripts();
        std::string tool = f.root + "\\";
        // Pads GDHOME to exactly c.length characters: with 207 the folder plus backslash comes to
        // 207+47+1=255, while 208 gives 256.
        tool += std::string(c.length - tool.size(), 't');
        MakeDirs(tool + "\\GDDatabase\\methods\\UML.gdmeth\\scripts");
        ScopedEnvironment home("GDHOME", tool.c_str());
        WindowDriver driver;

        EXPECT_EQ(InstallUmlToolScripts((f.app + "\\").c_str()), c.result);

        EXPECT_EQ(IsDirectory(UmlScriptDir(tool)), c.created);
        // No script is copied in either case.
        EXPECT_EQ(ListDir(UmlScriptDir(tool)), "");
        // Where the folder could be made, the scripts' names no longer fit
        // after it: each copy fails visibly.
        EXPECT_EQ(driver.boxes.size(), c.created ? 3u : 0u);
        // The installation always keeps all three scripts, even when copying fails.
        EXPECT_EQ(ListDir(f.app), kScriptListing);
    }
}

}  // namespace

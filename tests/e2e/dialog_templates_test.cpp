// The two dialog templates, read back out of the built INST32.dll field by
// field: classic DIALOG templates, US English.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

using namespace testing_support;

namespace {

// A name or an ordinal as a template stores it: 0xFFFF and a word, or a
// NUL-terminated UTF-16 string.
struct NameOrOrdinal {
    // True when the template stored 0xFFFF and a word; `value` then holds that word and `text`
    // stays empty.
    bool ordinal = false;
    WORD value = 0;
    std::string text;
    // Compares all three fields, so EXPECT_EQ can take names directly; Text("") and Ordinal(0)
    // still differ by the flag.
    bool operator==(const NameOrOrdinal& other) const
    {
        return ordinal == other.ordinal && value == other.value && text == other.text;
    }
};
NameOrOrdinal Ordinal(WORD value)
{
    NameOrOrdinal n;
    n.ordinal = true;
    n.value = value;
    return n;
}
NameOrOrdinal Text(const std::string& text)
{
    NameOrOrdinal n;
    n.text = text;
    return n;
}
// Used by gtest on a mismatch: an ordinal prints as #128, and a string prints in quotes.
std::ostream& operator<<(std::ostream& out, const NameOrOrdinal& n)
{
    return n.ordinal ? out << "#" << n.value : out << '"' << n.text << '"';
}

// What a template and each of its controls have alike.
struct Frame {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};

// One control as stored: position and styles, its id, its class (usually a predefined ordinal) and
// its title, then the count of creation-data bytes that follow.
struct Item {
    Frame frame;
    WORD id;
    NameOrOrdinal windowClass, title;
    WORD extraBytes;
};

// The title is a plain string because the classic header stores it as text only. pointSize and
// font stay 0 and "" unless the style has DS_SETFONT.
struct Template {
    Frame frame;
    NameOrOrdinal menu, windowClass;
    std::string title;
    WORD pointSize = 0;
    std::string font;
    std::vector<Item> items;
};

// Reads the resource bytes in order from a cursor. There is no length check, so the caller must
// pass a complete template.
class Reader {
public:
    explicit Reader(const BYTE* data) : start_(data), at_(data) {}
    // memcpy reads the word even when at_ is not suitably aligned for a WORD load.
    WORD Word()
    {
        WORD w;
        memcpy(&w, at_, 2);
        at_ += 2;
        return w;
    }
    DWORD Dword()
    {
        DWORD d;
        memcpy(&d, at_, 4);
        at_ += 4;
        return d;
    }
    short Short() { return (short)Word(); }
    // Consumes UTF-16 units up to and including the zero terminator. Any unit of 0x80 or above
    // becomes '?', so "Café" reads as "Caf?".
    std::string String()
    {
        std::string s;
        for (WORD c = Word(); c != 0; c = Word())
            s += c < 0x80 ? (char)c : '?';
        return s;
    }
    // Peeks at the first word without moving. The bytes FF FF 80 00 give Ordinal(0x80) and use 4
    // bytes. Any other value is read as a string, so a lone zero word gives Text("") and uses 2
    // bytes.
    NameOrOrdinal Name()
    {
        WORD first;
        memcpy(&first, at_, 2);
        if (first == 0xFFFF) {
            Word();
            return Ordinal(Word());
        }
        return Text(String());
    }
    // Rounds the offset from start_ up to a multiple of 4: an offset of 37 becomes 40, and 40
    // stays 40.
    void AlignDword() { at_ = start_ + ((at_ - start_ + 3) & ~3); }
    void Skip(size_t bytes) { at_ += bytes; }

private:
    const BYTE* start_;
    const BYTE* at_;
};

// The header and each item store x, y, cx and cy in this order.
void ReadPlace(Reader& r, Frame& frame)
{
    frame.x = r.Short();
    frame.y = r.Short();
    frame.cx = r.Short();
    frame.cy = r.Short();
}

// Follows the classic layout: style, extended style, item count, position, menu, class, title,
// then the font when the style asks for one. After that come `count` items. The count comes before
// the position, so it is kept in a local until the loop.
Template Parse(const BYTE* data)
{
    Reader r(data);
    Template t;
    t.frame.style = r.Dword();
    t.frame.exStyle = r.Dword();
    WORD count = r.Word();
    ReadPlace(r, t.frame);
    t.menu = r.Name();
    t.windowClass = r.Name();
    t.title = r.String();
    // Without DS_SETFONT, no point size or face name follows the title, and the first item comes
    // next after padding.
    if (t.frame.style & DS_SETFONT) {
        t.pointSize = r.Word();
        t.font = r.String();
    }
    for (WORD i = 0; i < count; ++i) {
        // Each item starts on a DWORD boundary, so this skips the padding after the previous
        // string.
        r.AlignDword();
        Item item;
        item.frame.style = r.Dword();
        item.frame.exStyle = r.Dword();
        ReadPlace(r, item.frame);
        item.id = r.Word();
        item.windowClass = r.Name();
        item.title = r.Name();
        item.extraBytes = r.Word();
        // Both expected templates declare 0 creation bytes, so this skips nothing for them.
        r.Skip(item.extraBytes);
        t.items.push_back(item);
    }
    return t;
}

// The predefined class atoms a template stores as ordinals for BUTTON, EDIT and STATIC.
const WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;
const WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

class DialogTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LOAD_LIBRARY_AS_DATAFILE maps the DLL only for its resources; none of its code runs.
        module = LoadLibraryExA(Inst32DllPath().c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, (HMODULE)NULL);
    }
    void TearDown() override { FreeLibrary(module); }

    // Looks up only the US English version. If it is absent, the test records a failure and gets
    // an empty Template, which then fails field by field in ExpectTemplate.
    Template Load(LPCSTR name)
    {
        HRSRC found = FindResourceExA(module, (LPCSTR)RT_DIALOG, name, kUsEnglish);
        EXPECT_NE(found, (HRSRC)NULL);
        if (found == NULL)
            return Template();
        const BYTE* data = (const BYTE*)LockResource(LoadResource(module, found));
        // A DIALOGEX template starts with the words 1 and 0xFFFF.
        WORD head[2];
        memcpy(head, data, sizeof head);
        // Parse knows only the classic layout and would misread a DIALOGEX template, so this flags
        // one.
        EXPECT_FALSE(head[0] == 1 && head[1] == 0xFFFF) << "an extended template";
        return Parse(data);
    }

    HMODULE module = NULL;
};

void ExpectFrame(const Frame& actual, const Frame& expected)
{
    // std::hex shows the actual style in hex so its flag bits can be read on a mismatch.
    EXPECT_EQ(actual.style, expected.style) << std::hex << actual.style;
    EXPECT_EQ(actual.exStyle, expected.exStyle);
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.cx, expected.cx);
    EXPECT_EQ(actual.cy, expected.cy);
}

// Every field of `actual` against `expected`.
void ExpectTemplate(const Template& actual, const Template& expected)
{
    ExpectFrame(actual.frame, expected.frame);
    EXPECT_EQ(actual.menu, expected.menu);
    EXPECT_EQ(actual.windowClass, expected.windowClass);
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.pointSize, expected.pointSize);
    EXPECT_EQ(actual.font, expected.font);
    // ASSERT stops here when the control counts differ, so the loop never indexes past
    // actual.items.
    ASSERT_EQ(actual.items.size(), expected.items.size());
    for (size_t i = 0; i < expected.items.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i));
        const Item& a = actual.items[i];
        const Item& e = expected.items[i];
        EXPECT_EQ(a.id, e.id);
        EXPECT_EQ(a.windowClass, e.windowClass);
        EXPECT_EQ(a.title, e.title);
        ExpectFrame(a.frame, e.frame);
        EXPECT_EQ(a.extraBytes, e.extraBytes);
    }
}

TEST_F(DialogTemplates, ChooseSystemDataPath)
{
    Template expected;
    // menu and windowClass keep the default Text(""), which is what Name returns for a single zero
    // word.
    expected.frame = {0x90C800C0, 0, 200, 160, 280, 98};
    expected.title = "Choose System Data Path";
    expected.pointSize = 8;
    expected.font = "MS Sans Serif";
    expected.items = {
        {{WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 13, 31, 186, 14}, 2002,
         Ordinal(kEdit), Text(""), 0},
        {{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 207, 31, 50, 14}, 2003,
         Ordinal(kButton), Text("&Browse..."), 0},
        {{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 70, 67, 50, 14}, IDOK,
         Ordinal(kButton), Text("OK"), 0},
        {{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 161, 67, 50, 14}, IDCANCEL,
         Ordinal(kButton), Text("Cancel"), 0},
        {{WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 10, 18, 253, 35}, 0xFFFF, Ordinal(kButton),
         Text("System Data Path"), 0},
    };
    ExpectTemplate(Load(MAKEINTRESOURCEA(1000)), expected);
}

TEST_F(DialogTemplates, FindDirectory)
{
    Template expected;
    // No title is set, so the template must store an empty string there.
    expected.frame = {0x54000444, 0, 0, 0, 230, 100};
    expected.pointSize = 8;
    expected.font = "MS Sans Serif";
    expected.items = {
        {{WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 9, 6, 50, 9}, 0xFFFF, Ordinal(kStatic),
         Text("&Folder:"), 0},
        {{WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_OEMCONVERT, 0, 52, 4,
          137, 12},
         2005, Ordinal(kEdit), Text(""), 0},
        {{WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 2, 16, 230, 78}, 1119, Ordinal(kStatic),
         Text(""), 0},
    };
    ExpectTemplate(Load("FINDDIR"), expected);
}

// Integer ids become "#1000", the form the expected list uses. Returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR list)
{
    ((std::vector<std::string>*)list)
        ->push_back(IS_INTRESOURCE(name) ? "#" + std::to_string((UINT_PTR)name)
                                         : std::string(name));
    return TRUE;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list)
{
    ((std::vector<WORD>*)list)->push_back(language);
    return TRUE;
}

TEST_F(DialogTemplates, AreTheOnlyDialogsAndOnlyInUsEnglish)
{
    std::vector<std::string> names;
    EnumResourceNamesA(module, (LPCSTR)RT_DIALOG, CollectName, (LONG_PTR)&names);
    // The expected order, named entries first, is the order in which EnumResourceNamesA reports
    // them.
    EXPECT_EQ(names, (std::vector<std::string>{"FINDDIR", "#1000"}));
    for (LPCSTR name : {(LPCSTR) "FINDDIR", (LPCSTR)MAKEINTRESOURCEA(1000)}) {
        std::vector<WORD> languages;
        EnumResourceLanguagesA(module, (LPCSTR)RT_DIALOG, name, CollectLanguage,
                               (LONG_PTR)&languages);
        EXPECT_EQ(languages, std::vector<WORD>{kUsEnglish});
    }
}

}  // namespace

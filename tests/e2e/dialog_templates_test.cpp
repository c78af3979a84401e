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
    bool ordinal = false;
    WORD value = 0;
    std::string text;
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
std::ostream& operator<<(std::ostream& out, const NameOrOrdinal& n)
{
    return n.ordinal ? out << "#" << n.value : out << '"' << n.text << '"';
}

struct Item {
    DWORD style, exStyle;
    short x, y, cx, cy;
    WORD id;
    NameOrOrdinal windowClass, title;
    WORD extraBytes;
};

struct Template {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu, windowClass;
    std::string title;
    WORD pointSize = 0;
    std::string font;
    std::vector<Item> items;
};

class Reader {
public:
    explicit Reader(const BYTE* data) : start_(data), at_(data) {}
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
    std::string String()
    {
        std::string s;
        for (WORD c = Word(); c != 0; c = Word())
            s += c < 0x80 ? (char)c : '?';
        return s;
    }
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
    void AlignDword() { at_ = start_ + ((at_ - start_ + 3) & ~3); }
    void Skip(size_t bytes) { at_ += bytes; }

private:
    const BYTE* start_;
    const BYTE* at_;
};

Template Parse(const BYTE* data)
{
    Reader r(data);
    Template t;
    t.style = r.Dword();
    t.exStyle = r.Dword();
    WORD count = r.Word();
    t.x = r.Short();
    t.y = r.Short();
    t.cx = r.Short();
    t.cy = r.Short();
    t.menu = r.Name();
    t.windowClass = r.Name();
    t.title = r.String();
    if (t.style & DS_SETFONT) {
        t.pointSize = r.Word();
        t.font = r.String();
    }
    for (WORD i = 0; i < count; ++i) {
        r.AlignDword();
        Item item;
        item.style = r.Dword();
        item.exStyle = r.Dword();
        item.x = r.Short();
        item.y = r.Short();
        item.cx = r.Short();
        item.cy = r.Short();
        item.id = r.Word();
        item.windowClass = r.Name();
        item.title = r.Name();
        item.extraBytes = r.Word();
        r.Skip(item.extraBytes);
        t.items.push_back(item);
    }
    return t;
}

const WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;
const WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

class DialogTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = LoadLibraryExA(Inst32DllPath().c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, (HMODULE)NULL);
    }
    void TearDown() override { FreeLibrary(module); }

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
        EXPECT_FALSE(head[0] == 1 && head[1] == 0xFFFF) << "an extended template";
        return Parse(data);
    }

    static void ExpectItems(const std::vector<Item>& actual, const std::vector<Item>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("control " + std::to_string(i));
            const Item& a = actual[i];
            const Item& e = expected[i];
            EXPECT_EQ(a.id, e.id);
            EXPECT_EQ(a.windowClass, e.windowClass);
            EXPECT_EQ(a.title, e.title);
            EXPECT_EQ(a.x, e.x);
            EXPECT_EQ(a.y, e.y);
            EXPECT_EQ(a.cx, e.cx);
            EXPECT_EQ(a.cy, e.cy);
            EXPECT_EQ(a.style, e.style) << std::hex << a.style;
            EXPECT_EQ(a.exStyle, e.exStyle);
            EXPECT_EQ(a.extraBytes, e.extraBytes);
        }
    }

    HMODULE module = NULL;
};

TEST_F(DialogTemplates, ChooseSystemDataPath)
{
    Template t = Load(MAKEINTRESOURCEA(1000));
    EXPECT_EQ(t.style, 0x90C800C0u);
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.x, 200);
    EXPECT_EQ(t.y, 160);
    EXPECT_EQ(t.cx, 280);
    EXPECT_EQ(t.cy, 98);
    EXPECT_EQ(t.menu, Text(""));
    EXPECT_EQ(t.windowClass, Text(""));
    EXPECT_EQ(t.title, "Choose System Data Path");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.font, "MS Sans Serif");
    ExpectItems(t.items, {
        {WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 13, 31, 186, 14, 2002,
         Ordinal(kEdit), Text(""), 0},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 207, 31, 50, 14, 2003,
         Ordinal(kButton), Text("&Browse..."), 0},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 70, 67, 50, 14, IDOK,
         Ordinal(kButton), Text("OK"), 0},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 161, 67, 50, 14, IDCANCEL,
         Ordinal(kButton), Text("Cancel"), 0},
        {WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 10, 18, 253, 35, 0xFFFF, Ordinal(kButton),
         Text("System Data Path"), 0},
    });
}

TEST_F(DialogTemplates, FindDirectory)
{
    Template t = Load("FINDDIR");
    EXPECT_EQ(t.style, 0x54000444u);
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, 230);
    EXPECT_EQ(t.cy, 100);
    EXPECT_EQ(t.menu, Text(""));
    EXPECT_EQ(t.windowClass, Text(""));
    EXPECT_EQ(t.title, "");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.font, "MS Sans Serif");
    ExpectItems(t.items, {
        {WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 9, 6, 50, 9, 0xFFFF, Ordinal(kStatic),
         Text("&Folder:"), 0},
        {WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_OEMCONVERT, 0, 52, 4,
         137, 12, 2005, Ordinal(kEdit), Text(""), 0},
        {WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 2, 16, 230, 78, 1119, Ordinal(kStatic),
         Text(""), 0},
    });
}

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
    EXPECT_EQ(names, (std::vector<std::string>{"FINDDIR", "#1000"}));
    for (LPCSTR name : {(LPCSTR) "FINDDIR", (LPCSTR)MAKEINTRESOURCEA(1000)}) {
        std::vector<WORD> languages;
        EnumResourceLanguagesA(module, (LPCSTR)RT_DIALOG, name, CollectLanguage,
                               (LONG_PTR)&languages);
        EXPECT_EQ(languages, std::vector<WORD>{kUsEnglish});
    }
}

}  // namespace

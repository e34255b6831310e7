// The menu, accelerator table, tool bar, version and dialog templates as the
// framework reads them: word for word and value for value, since the frame,
// the dialogs and the command route are built from exactly these numbers.

#include "res/program_resources.h"

#include "framework/core/resources.h"
#include "tests/res/cp932.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fw::rc::ControlKind;

// Pins the program's resource tables to literal values, so an edit to a menu, accelerator, tool
// bar, version or dialog fails until the expectation here is changed too. The set-up installs the
// program's module before each test because the fw::Find lookups need one, and the tear-down
// removes it again so that no later test inherits it. Each test looks a table up by number, stops
// if it is null, then compares it entry by entry in stored order; the version is read straight
// from the module. The dialog tests share one item comparison, and texts are compared through a
// helper that accepts null.
class ProgramTables : public testing::Test {
protected:
    void SetUp() override { fw::SetResourceModule(&ProgramResources()); }
    void TearDown() override { fw::SetResourceModule(nullptr); }
};

// Turns the pointer into a std::string so that EXPECT_EQ compares characters, not addresses. Null
// gets its own visible text, because building a std::string from null is undefined and an empty
// text must still differ from a missing one.
std::string Text(const char* text) { return text ? text : "<null>"; }

TEST_F(ProgramTables, MenuHasTwoPopupsAndATrailingSeparator)
{
    const fw::rc::Menu* menu = fw::FindMenu(128);
    ASSERT_NE(menu, nullptr);
    struct Item { std::uint16_t flags; std::uint16_t command; const char* text; };
    // The menu is a flat list: the entries with 0x10 are the two popups, and their items follow
    // directly. 0x80 marks the last entry of a level: 57665 ends the first popup, 57664 the
    // second, and the separator without text or command ends the menu bar itself.
    const Item expected[] = {
        {0x10, 0, "ファイル(&F)"},
        {0x00, 57600, "新規ゲーム(&N)"},
        {0x80, 57665, "終了(&X)"},
        {0x10, 0, "ヘルプ(&H)"},
        {0x80, 57664, "バージョン情報 (&A)"},
        {0x80, 0, nullptr},
    };
    // Must stop the test on a mismatch, as the loop indexes the menu by the expected count.
    ASSERT_EQ(menu->items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu->items[i].flags, expected[i].flags);
        EXPECT_EQ(menu->items[i].command, expected[i].command);
        EXPECT_EQ(Text(menu->items[i].text), Text(expected[i].text));
        if (menu->items[i].text) {
            EXPECT_TRUE(RoundTripsThroughCp932(menu->items[i].text));
        }
    }
}

TEST_F(ProgramTables, AcceleratorsAreThirteenEntriesOfFourWords)
{
    const fw::rc::AcceleratorTable* table = fw::FindAccelerators(128);
    ASSERT_NE(table, nullptr);
    // The raw copy below relies on this size: four 16-bit words per entry, with no padding beyond
    // them.
    static_assert(sizeof(fw::rc::AcceleratorEntry) == 8);
    // flags, key, command, 0
    const std::uint16_t expected[13][4] = {
        {9, 78, 57600, 0},
        {9, 79, 57601, 0},
        {9, 83, 57603, 0},
        {9, 90, 57643, 0},
        {9, 88, 57635, 0},
        {9, 67, 57634, 0},
        {9, 86, 57637, 0},
        {17, 8, 57643, 0},
        {5, 46, 57635, 0},
        {9, 45, 57634, 0},
        {5, 45, 57637, 0},
        {1, 117, 57680, 0},
        {133, 117, 57681, 0},
    };
    // Has to come before the copy, which reads 13 * 4 * 2 = 104 bytes whatever the table's real
    // length.
    ASSERT_EQ(table->entries.size(), 13u);
    std::vector<std::uint16_t> words(13 * 4);
    // Reading the entries as plain words also checks the fourth one, which must be 0.
    std::memcpy(words.data(), table->entries.data(), words.size() * 2);
    for (std::size_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(i + 1);
        // For the last entry, i = 12, the flags are words[48] = 133 = 128 + 4 + 1, so the end mark
        // is set and bit 2 is clear.
        for (std::size_t w = 0; w < 4; ++w)
            EXPECT_EQ(words[i * 4 + w], expected[i][w]) << "word " << w;
        // Only the last entry carries the end mark, and none asks for no
        // inversion.
        EXPECT_EQ((words[i * 4] & 128) != 0, i == 12);
        EXPECT_EQ(words[i * 4] & 2, 0);
    }
}

TEST_F(ProgramTables, ToolBarIsTenBytesForOneNewGameButton)
{
    const fw::rc::ToolBar* toolBar = fw::FindToolBar(128);
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->words.size_bytes(), 10u);
    const std::vector<std::uint16_t> words(toolBar->words.begin(), toolBar->words.end());
    // 16 and 15 are the size of the tool-bar bitmap, and 57600 is the command of the menu's
    // new-game item. Copied to a vector first, since a span has no comparison of its own.
    EXPECT_EQ(words, (std::vector<std::uint16_t>{1, 16, 15, 1, 57600}));
}

TEST_F(ProgramTables, VersionValues)
{
    const fw::rc::VersionInfo* v = ProgramResources().version;
    ASSERT_NE(v, nullptr);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array<std::uint16_t, 4>{v->fileVersion[0], v->fileVersion[1],
                  v->fileVersion[2], v->fileVersion[3]}),
        (std::array<std::uint16_t, 4>{0, 1, 2, 0}));
    EXPECT_EQ((std::array<std::uint16_t, 4>{v->productVersion[0], v->productVersion[1],
                  v->productVersion[2], v->productVersion[3]}),
        (std::array<std::uint16_t, 4>{0, 1, 2, 0}));
    EXPECT_EQ(v->flagsMask, 63u);
    EXPECT_EQ(v->flags, 0u);
    EXPECT_EQ(v->os, 0x00000004u);
    EXPECT_EQ(v->fileType, 1u);
    EXPECT_EQ(v->fileSubtype, 0u);
    EXPECT_EQ(v->language, 1041);
    EXPECT_EQ(v->codePage, 932);
    EXPECT_EQ(Text(v->fileVersionText), "0.1.2.0");
    // The product text differs from the product numbers 0, 1, 2, 0, so neither can be generated
    // from the other.
    EXPECT_EQ(Text(v->productVersionText), "1.0.0.1");
}

struct ExpectedItem {
    ControlKind kind;
    int id;
    const char* text; // nullptr: not checked (the picture, the lists)
    int x, y, cx, cy;
    std::uint32_t style;
};

// Compares by position, since several labels share the id -1 and cannot be looked up by it.
// Returns void because ASSERT_EQ needs that.
void ExpectItems(const fw::rc::DialogTemplate& dialog, std::span<const ExpectedItem> expected)
{
    ASSERT_EQ(dialog.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const fw::rc::DialogItem& item = dialog.items[i];
        EXPECT_EQ(item.kind, expected[i].kind);
        EXPECT_EQ(item.id, expected[i].id);
        if (expected[i].text) {
            EXPECT_EQ(Text(item.text), expected[i].text);
        }
        // Runs even where the expected text is null, so a text left out of the comparison must
        // still fit the code page.
        if (item.text) {
            EXPECT_TRUE(RoundTripsThroughCp932(item.text));
        }
        EXPECT_EQ(item.x, expected[i].x);
        EXPECT_EQ(item.y, expected[i].y);
        EXPECT_EQ(item.cx, expected[i].cx);
        EXPECT_EQ(item.cy, expected[i].cy);
        EXPECT_EQ(item.style, expected[i].style);
        EXPECT_EQ(item.exStyle, 0u);
    }
}

TEST_F(ProgramTables, AboutBoxTemplate)
{
    const fw::rc::DialogTemplate* d = fw::FindDialog(100);
    ASSERT_NE(d, nullptr);
    // The set-up dialog's style without DS_FIXEDSYS: 0x80C800C8 less 8.
    EXPECT_EQ(d->style, 0x80C800C0u);
    EXPECT_EQ(d->exStyle, 0u);
    // Compiles only while the four fields are int, as both arrays must have the same type.
    EXPECT_EQ((std::array{d->x, d->y, d->cx, d->cy}), (std::array{0, 0, 235, 55}));
    EXPECT_EQ(Text(d->caption), "バージョン情報 Corvastin");
    EXPECT_EQ(Text(d->fontName), "MS UI Gothic");
    EXPECT_EQ(d->pointSize, 9);
    EXPECT_EQ(d->weight, 0);
    EXPECT_FALSE(d->italic);
    EXPECT_EQ(d->charset, 1);
    EXPECT_TRUE(RoundTripsThroughCp932(d->caption));
    // WS_CHILD | WS_VISIBLE = 0x50000000, WS_GROUP 0x20000, WS_TABSTOP
    // 0x10000; SS_ICON 3, SS_NOPREFIX 0x80, BS_DEFPUSHBUTTON 1.
    const ExpectedItem items[] = {
        {ControlKind::Icon, -1, nullptr, 11, 17, 20, 20, 0x50000003},
        {ControlKind::LeftText, -1, "Corvastin\u3000Version\u30000.12", 38, 18, 119, 8, 0x50020080},
        {ControlKind::LeftText, -1, nullptr, 40, 31, 119, 8, 0x50020000},
        {ControlKind::DefPushButton, 1, "OK", 157, 20, 50, 16, 0x50030001},
    };
    ExpectItems(*d, items);
    EXPECT_EQ(d->items[0].iconId, 128);
    // The table above leaves this label's wording open, so only its presence is required: neither
    // null nor empty.
    ASSERT_NE(d->items[2].text, nullptr);
    EXPECT_GT(std::strlen(d->items[2].text), 0u);
}

TEST_F(ProgramTables, SetupDialogTemplate)
{
    const fw::rc::DialogTemplate* d = fw::FindDialog(130);
    ASSERT_NE(d, nullptr);
    // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT |
    // DS_FIXEDSYS, and not WS_VISIBLE.
    EXPECT_EQ(d->style, 0x80C800C8u);
    EXPECT_EQ(d->exStyle, 0u);
    EXPECT_EQ((std::array{d->x, d->y, d->cx, d->cy}), (std::array{0, 0, 154, 73}));
    EXPECT_EQ(Text(d->caption), "Dialog");
    EXPECT_EQ(Text(d->fontName), "MS Shell Dlg");
    EXPECT_EQ(d->pointSize, 8);
    EXPECT_EQ(d->weight, 400);
    EXPECT_FALSE(d->italic);
    EXPECT_EQ(d->charset, 1);
    // Lists: WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP |
    // LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, and not sorted.
    const ExpectedItem items[] = {
        {ControlKind::DefPushButton, 1, "ゲーム開始", 98, 52, 50, 14, 0x50010001},
        {ControlKind::ListBox, 1000, nullptr, 5, 17, 42, 48, 0x50A10101},
        {ControlKind::ListBox, 1001, nullptr, 50, 17, 42, 48, 0x50A10101},
        {ControlKind::LeftText, -1, "相手：１", 15, 9, 30, 8, 0x50020000},
        {ControlKind::LeftText, -1, "相手：２", 57, 9, 30, 8, 0x50020000},
    };
    // The lists' style adds up as 0x50000000 + 0x800000 + 0x200000 + 0x10000 + 0x100 + 1 =
    // 0x50A10101; LBS_SORT, 2, would show in the last digit.
    ExpectItems(*d, items);
}

} // namespace

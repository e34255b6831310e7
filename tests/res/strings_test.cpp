// The string table is what the user reads in the title, the status bar and
// the tool tips: its numbers and texts are fixed, and every text must be
// representable in code page 932, the encoding the texts are defined in.

#include "res/program_resources.h"

#include "framework/resources.h"
#include "tests/res/cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

class ProgramStrings : public testing::Test {
protected:
    void SetUp() override { fw::SetResourceModule(&ProgramResources()); }
    void TearDown() override { fw::SetResourceModule(nullptr); }
};

TEST(Cp932, TheCheckRejectsWhatCodePage932CannotHold)
{
    EXPECT_TRUE(RoundTripsThroughCp932("レディ"));
    EXPECT_FALSE(RoundTripsThroughCp932("한국어")); // Hangul is not in code page 932
}

TEST_F(ProgramStrings, EveryTextRoundTripsThroughCodePage932)
{
    for (const fw::rc::StringEntry& entry : ProgramResources().strings) {
        SCOPED_TRACE(entry.id);
        EXPECT_TRUE(RoundTripsThroughCp932(entry.text));
    }
}

TEST_F(ProgramStrings, TheTableHoldsExactlyTheseNumbers)
{
    std::set<unsigned> expected = {128, 57344, 57345, 57600, 57601, 57602, 57603, 57604, 57632,
        57633, 57634, 57635, 57636, 57637, 57640, 57641, 57642, 57643, 57644, 57653, 57664, 57665,
        57680, 57681, 59392, 59393, 59136, 59137, 59138, 59139, 59140, 59141, 61184, 61185, 61186,
        61187, 61188, 61189, 61190, 61202, 61203};
    for (unsigned id = 57616; id <= 57631; ++id)
        expected.insert(id);
    std::multiset<unsigned> actual;
    for (const fw::rc::StringEntry& entry : ProgramResources().strings)
        actual.insert(entry.id);
    EXPECT_EQ(actual, std::multiset<unsigned>(expected.begin(), expected.end()));
}

TEST_F(ProgramStrings, KeyEntriesReadExactly)
{
    struct Case { unsigned id; const char* text; };
    const Case cases[] = {
        {128, "Corvastin\n\nCorvastin\n\n\nCorvastin.Document\nCorvastin.Document"},
        {57344, "Corvastin"},
        {57345, "レディ"},
        {57600, "新規ゲームを開始します"},
        {57601, "既存のファイルを開く\n開く"},
        {57603, "作業中のファイルを上書きして保存\n保存"},
        {57604, "作業中のファイルを新しい名前で保存\n名前をつけて保存"},
        {57616, "指定のファイルを開く"},
        {57623, "指定のファイルを開く"},
        {57631, "指定のファイルを開く"},
        {57634, "選択範囲をコピーしてクリップボードに保存\n保存"},
        {57640, "直前に行った動作を繰り返す\n繰り返し"},
        {57644, "直前に行った動作を繰り返す\n繰り返す"},
        {57664, "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
        {57665, "アプリケーションを終了し、ファイルの保存を指示\n終了"},
        {57681, "前のウィンドウに切り替える\n前のペイン"},
        {59392, "ツール バーの 表示/非表示\nツール バーの表示切り替え"},
        {59393, "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
        {59136, "EXT"},
        {59137, "CAP"},
        {59138, "NUM"},
        {59139, "SCRL"},
        {59140, "上書き"},
        {59141, "記録"},
        {61184, "ウィンドウのサイズを変更"},
        {61185, "ウィンドウの位置を変更"},
        {61190, "作業中のウィンドウを閉じ、変更したファイルの保存を指示"},
        {61202, "ウィンドウを通常のサイズに戻す"},
        {61203, "タスク一覧をアクティブにする"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(fw::LoadString(c.id), QString::fromUtf8(c.text));
    }
}

TEST_F(ProgramStrings, TheDocumentStringHasItsSevenFields)
{
    const QString doc = fw::LoadStringOrEmpty(128);
    const char* fields[] = {"Corvastin", "", "Corvastin", "", "", "Corvastin.Document",
        "Corvastin.Document"};
    EXPECT_EQ(doc.count('\n'), 6);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fw::StringField(doc, i), QString(fields[i]));
    }
}

TEST_F(ProgramStrings, PromptsSplitIntoStatusTextAndToolTip)
{
    // The new-game prompt has no tool-tip part: its button shows no tip.
    EXPECT_EQ(fw::StringField(fw::LoadStringOrEmpty(57600), 1), QString());
    EXPECT_EQ(fw::StringField(fw::LoadStringOrEmpty(57665), 0),
        QString::fromUtf8("アプリケーションを終了し、ファイルの保存を指示"));
    EXPECT_EQ(fw::StringField(fw::LoadStringOrEmpty(57664), 1), QString::fromUtf8("バージョン情報"));
}

TEST_F(ProgramStrings, TheFrameworkTextsAreNotThePrograms)
{
    for (unsigned id : {61440u, 61441u, 61442u, 61443u, 61700u, 61714u}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(std::none_of(ProgramResources().strings.begin(),
            ProgramResources().strings.end(), [id](const auto& e) { return e.id == id; }));
        EXPECT_TRUE(fw::LoadString(id).has_value());
    }
}

} // namespace

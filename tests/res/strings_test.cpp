// The string table is what the user reads in the title, the status bar and
// the tool tips: its numbers and texts are fixed, and every text must be
// representable in code page 932, the encoding the texts are defined in.

#include "res/program_resources.h"

#include "framework/core/resources.h"
#include "tests/res/cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

// Every entry of the table, number and text as the user reads them: a typo
// in any text, a missing or an extra number fails here.
struct StringCase {
    unsigned id;
    const char* text;
};

const StringCase kEveryString[] = {
    {128, "Corvastin\n\nCorvastin\n\n\nCorvastin.Document\nCorvastin.Document"},
    {57344, "Corvastin"},
    {57345, "レディ"},
    {57600, "新規ゲームを開始します"},
    {57601, "既存のファイルを開く\n開く"},
    {57602, "作業中のファイルを閉じる\n閉じる"},
    {57603, "作業中のファイルを上書きして保存\n保存"},
    {57604, "作業中のファイルを新しい名前で保存\n名前をつけて保存"},
    {57632, "選択範囲を消去\n消去"},
    {57633, "すべて消去\nすべて消去"},
    {57634, "選択範囲をコピーしてクリップボードに保存\n保存"},
    {57635, "選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {57636, "指定した文字列の検索\n検索"},
    {57637, "クリップボードの内容を貼り付け\n貼り付け"},
    {57640, "直前に行った動作を繰り返す\n繰り返し"},
    {57641, "指定した文字列を他の文字列で置換\n置換"},
    {57642, "ファイル内のすべてを選択\nすべて選択"},
    {57643, "直前に行った動作を元に戻す\n元に戻す"},
    {57644, "直前に行った動作を繰り返す\n繰り返す"},
    {57653, "作業中のウィンドウを分割\n分割"},
    {57664, "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    {57665, "アプリケーションを終了し、ファイルの保存を指示\n終了"},
    {57680, "次のウィンドウに切り替える\n次のペイン"},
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
    {61186, "ウィンドウを最小化する"},
    {61187, "ウィンドウを最大化する"},
    {61188, "次のウィンドウに切り替える"},
    {61189, "前のウィンドウに切り替える"},
    {61190, "作業中のウィンドウを閉じ、変更したファイルの保存を指示"},
    {61202, "ウィンドウを通常のサイズに戻す"},
    {61203, "タスク一覧をアクティブにする"},
};

// The sixteen recent-file commands share one prompt.
constexpr unsigned kFirstRecentFile = 57616;
constexpr unsigned kLastRecentFile = 57631;
constexpr const char* kRecentFilePrompt = "指定のファイルを開く";

TEST_F(ProgramStrings, TheTableHoldsExactlyTheseEntries)
{
    std::map<unsigned, std::string> expected;
    for (const StringCase& c : kEveryString)
        ASSERT_TRUE(expected.emplace(c.id, c.text).second) << "twice in the expectation: " << c.id;
    for (unsigned id = kFirstRecentFile; id <= kLastRecentFile; ++id)
        expected.emplace(id, kRecentFilePrompt);

    std::multimap<unsigned, std::string> actual;
    for (const fw::rc::StringEntry& entry : ProgramResources().strings)
        actual.emplace(entry.id, entry.text);
    using Table = std::multimap<unsigned, std::string>;
    EXPECT_EQ(actual, Table(expected.begin(), expected.end()));
    // And as the framework loads them.
    for (const auto& [id, text] : expected) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fw::LoadString(id), QString::fromStdString(text));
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

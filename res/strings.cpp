/*
 * Holds the program's texts as one table from number to UTF-8 string: titles, command prompts,
 * status-bar indicators and window-menu prompts. Some strings pack several parts divided by line
 * breaks, so the number and order of the breaks matter as much as the words. A command's prompt is
 * filed under the command's own number, the same one the menu, shortcut and tool-bar tables use.
 */
#include "res/tables.h"

#include "framework/core/constants.h"
#include "res/resource.h"

namespace res {

// The table is static and its entries point at string literals, so the returned span and its texts
// outlive the call.
std::span<const fw::rc::StringEntry> Strings()
{
    // Every recent-file command has the same prompt.
    static constexpr const char* kOpenRecent = "指定のファイルを開く";
    // In the document string six line breaks part seven fields, and a break stays even where a
    // field has no text; dropping one would shift every later field. Among the prompts,
    // ID_FILE_OPEN has a status-bar part and a tip part, while ID_FILE_NEW has no break and so no
    // tip. The recent-file commands take 16 consecutive numbers, ID_FILE_MRU_FILE1 + 0 to + 15.
    // The main frame cannot be created without the CAPS, NUM and SCRL indicator texts.
    static const fw::rc::StringEntry table[] = {
        // The document string: window title, document name, new-file name,
        // filter name, filter extension, file-type id and file-type name.
        {IDR_MAINFRAME, "Corvastin\n\nCorvastin\n\n\nCorvastin.Document\nCorvastin.Document"},
        {fw::AFX_IDS_APP_TITLE, "Corvastin"},
        {fw::AFX_IDS_IDLEMESSAGE, "レディ"},
        // Command prompts: the status-bar text, then after a line break the
        // tool-tip text where there is one.
        {fw::ID_FILE_NEW, "新規ゲームを開始します"},
        {fw::ID_FILE_OPEN, "既存のファイルを開く\n開く"},
        {fw::ID_FILE_CLOSE, "作業中のファイルを閉じる\n閉じる"},
        {fw::ID_FILE_SAVE, "作業中のファイルを上書きして保存\n保存"},
        {fw::ID_FILE_SAVE_AS, "作業中のファイルを新しい名前で保存\n名前をつけて保存"},
        {fw::ID_FILE_MRU_FILE1, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 1, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 2, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 3, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 4, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 5, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 6, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 7, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 8, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 9, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 10, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 11, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 12, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 13, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 14, kOpenRecent},
        {fw::ID_FILE_MRU_FILE1 + 15, kOpenRecent},
        {fw::ID_EDIT_CLEAR, "選択範囲を消去\n消去"},
        {fw::ID_EDIT_CLEAR_ALL, "すべて消去\nすべて消去"},
        {fw::ID_EDIT_COPY, "選択範囲をコピーしてクリップボードに保存\n保存"},
        {fw::ID_EDIT_CUT, "選択範囲を切り取ってクリップボードに保存\n切り取り"},
        {fw::ID_EDIT_FIND, "指定した文字列の検索\n検索"},
        {fw::ID_EDIT_PASTE, "クリップボードの内容を貼り付け\n貼り付け"},
        {fw::ID_EDIT_REPEAT, "直前に行った動作を繰り返す\n繰り返し"},
        {fw::ID_EDIT_REPLACE, "指定した文字列を他の文字列で置換\n置換"},
        {fw::ID_EDIT_SELECT_ALL, "ファイル内のすべてを選択\nすべて選択"},
        {fw::ID_EDIT_UNDO, "直前に行った動作を元に戻す\n元に戻す"},
        {fw::ID_EDIT_REDO, "直前に行った動作を繰り返す\n繰り返す"},
        {fw::ID_WINDOW_SPLIT, "作業中のウィンドウを分割\n分割"},
        {fw::ID_APP_ABOUT, "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
        {fw::ID_APP_EXIT, "アプリケーションを終了し、ファイルの保存を指示\n終了"},
        {fw::ID_NEXT_PANE, "次のウィンドウに切り替える\n次のペイン"},
        {fw::ID_PREV_PANE, "前のウィンドウに切り替える\n前のペイン"},
        {fw::ID_VIEW_TOOLBAR, "ツール バーの 表示/非表示\nツール バーの表示切り替え"},
        {fw::ID_VIEW_STATUS_BAR, "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
        // Status-bar indicators.
        {fw::ID_INDICATOR_EXT, "EXT"},
        {fw::ID_INDICATOR_CAPS, "CAP"},
        {fw::ID_INDICATOR_NUM, "NUM"},
        {fw::ID_INDICATOR_SCRL, "SCRL"},
        {fw::ID_INDICATOR_OVR, "上書き"},
        {fw::ID_INDICATOR_REC, "記録"},
        // Prompts of the window menu's commands.
        {fw::AFX_IDS_SCSIZE, "ウィンドウのサイズを変更"},
        {fw::AFX_IDS_SCMOVE, "ウィンドウの位置を変更"},
        {fw::AFX_IDS_SCMINIMIZE, "ウィンドウを最小化する"},
        {fw::AFX_IDS_SCMAXIMIZE, "ウィンドウを最大化する"},
        {fw::AFX_IDS_SCNEXTWINDOW, "次のウィンドウに切り替える"},
        {fw::AFX_IDS_SCPREVWINDOW, "前のウィンドウに切り替える"},
        {fw::AFX_IDS_SCCLOSE, "作業中のウィンドウを閉じ、変更したファイルの保存を指示"},
        {fw::AFX_IDS_SCRESTORE, "ウィンドウを通常のサイズに戻す"},
        {fw::AFX_IDS_SCTASKLIST, "タスク一覧をアクティブにする"},
    };
    return table;
}

} // namespace res

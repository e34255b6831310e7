/*
 * Builds in memory the resources the frame tests load. Strings, menu, accelerators and tool bars
 * are constant tables; the two bitmaps are drawn and encoded as BMP bytes on the first call of
 * FrameModule. That function ties them into one static module and returns the same one each time.
 */
#include "tests/framework/frame_fixture.h"

#include "framework/core/constants.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace test {

namespace {

using namespace fw;
using namespace fw::rc;

QByteArray Bmp(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QByteArray Bitmap128()
{
    QImage image(16, 15, QImage::Format_RGB32);
    // This grey and the black, dark grey and white below get mapped to palette colours; the green
    // must stay.
    image.fill(qRgb(192, 192, 192));
    for (int y = 1; y <= 13; ++y)
        image.setPixel(2, y, qRgb(0, 255, 0));
    image.setPixel(1, 1, qRgb(0, 0, 0));
    image.setPixel(3, 1, qRgb(128, 128, 128));
    image.setPixel(5, 1, qRgb(255, 255, 255));
    return Bmp(image);
}

QByteArray Bitmap200()
{
    QImage wide(32, 15, QImage::Format_RGB32);
    wide.fill(qRgb(192, 192, 192));
    // Column 20 is column 20 - 16 = 4 of the second 16-pixel image.
    wide.setPixel(20, 7, qRgb(255, 0, 0)); // marks the second image
    return Bmp(wide);
}

constexpr StringEntry kStrings[] = {
    {128, "Corvastin\n\nCorvastin\n\n\nCorvastin.Document\nCorvastin.Document"},
    {AFX_IDS_APP_TITLE, "Corvastin"},
    {AFX_IDS_IDLEMESSAGE, "レディ"},
    {ID_FILE_NEW, "新規ゲームを開始します"},
    {ID_FILE_OPEN, "既存のファイルを開く\n開く"},
    {ID_APP_ABOUT, "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    {ID_APP_EXIT, "アプリケーションを終了し、ファイルの保存を指示\n終了"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {AFX_IDS_SCSIZE, "ウィンドウのサイズを変更"},
    {AFX_IDS_SCMOVE, "ウィンドウの位置を変更"},
    {AFX_IDS_SCCLOSE, "作業中のウィンドウを閉じ、変更したファイルの保存を指示"},
    {AFX_IDS_SCRESTORE, "ウィンドウを通常のサイズに戻す"},
    {AFX_IDS_SCTASKLIST, "タスク一覧をアクティブにする"},
};

// kMenuEnd closes a level: Exit ends the first popup, About the second, the textless row the bar.
constexpr MenuItem kMenuItems[] = {
    {kMenuPopup, 0, "ファイル(&F)"},
    {0, ID_FILE_NEW, "新規ゲーム(&N)"},
    {kMenuEnd, ID_APP_EXIT, "終了(&X)"},
    {kMenuPopup, 0, "ヘルプ(&H)"},
    {kMenuEnd, ID_APP_ABOUT, "バージョン情報 (&A)"},
    {kMenuEnd, 0, nullptr},
};
constexpr Menu kMenus[] = {{128, kMenuItems}};

// Flags add up: 1 virtual key, 4 Shift, 8 Ctrl, 16 Alt, 128 last entry; 133 = 128 + 4 + 1 is
// Shift+F6.
constexpr AcceleratorEntry kAccelEntries[] = {
    {9, 'N', ID_FILE_NEW, 0},         {9, 'O', ID_FILE_OPEN, 0},
    {9, 'S', ID_FILE_SAVE, 0},        {9, 'Z', ID_EDIT_UNDO, 0},
    {9, 'X', ID_EDIT_CUT, 0},         {9, 'C', ID_EDIT_COPY, 0},
    {9, 'V', ID_EDIT_PASTE, 0},       {17, VK_BACK, ID_EDIT_UNDO, 0},
    {5, VK_DELETE, ID_EDIT_CUT, 0},   {9, VK_INSERT, ID_EDIT_COPY, 0},
    {5, VK_INSERT, ID_EDIT_PASTE, 0}, {1, VK_F6, ID_NEXT_PANE, 0},
    {133, VK_F6, ID_PREV_PANE, 0},
};
constexpr AcceleratorTable kAccelerators[] = {{128, kAccelEntries}};

constexpr std::uint16_t kToolBar128[] = {1, 16, 15, 1, ID_FILE_NEW};
// Three items but two images: the 0 is a separator and uses none, so ID_FILE_OPEN gets the second.
constexpr std::uint16_t kToolBar200[] = {1, 16, 15, 3, ID_FILE_NEW, 0, ID_FILE_OPEN};
constexpr ToolBar kToolBars[] = {{128, kToolBar128}, {200, kToolBar200}};

} // namespace

const Module& FrameModule()
{
    // Static, and ahead of binaries, which keeps raw pointers into these bytes.
    static const QByteArray bitmaps[] = {Bitmap128(), Bitmap200()};
    static const Binary binaries[] = {
        {BinaryKind::Bitmap, 128, reinterpret_cast<const unsigned char*>(bitmaps[0].constData()),
         std::size_t(bitmaps[0].size())},
        {BinaryKind::Bitmap, 200, reinterpret_cast<const unsigned char*>(bitmaps[1].constData()),
         std::size_t(bitmaps[1].size())},
    };
    static const Module module{kStrings, kMenus, kAccelerators, kToolBars, binaries, {}, nullptr};
    return module;
}

} // namespace test

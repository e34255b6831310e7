#include "view/corvastin_view.h"

#include "framework/constants.h"
#include "framework/drawing.h"
#include "framework/message_box.h"
#include "game/turn.h"
#include "view/shokisetei.h"

namespace {

constexpr QRgb kBoardColour = fw::RGB(255, 255, 255);
constexpr QRgb kGridColour = fw::RGB(200, 200, 200);
// Indexed by player code.
constexpr QRgb kPlayerColours[] = {
    fw::RGB(0, 255, 255),   // cyan
    fw::RGB(255, 255, 0),   // yellow
    fw::RGB(255, 125, 125), // light red
};

} // namespace

FW_IMPLEMENT_DYNCREATE(CCorvastinView, View)

CCorvastinView::CCorvastinView() = default;
CCorvastinView::~CCorvastinView() = default;

void CCorvastinView::OnDraw(fw::DC*)
{
    if (GetDocument() == nullptr)
        return;
    SetBoardSize();
    DrawGrid();
    DrawBlocks();
}

void CCorvastinView::DrawGrid()
{
    // The pen and brush outlive the context that borrows them.
    const fw::Brush board(kBoardColour);
    const fw::Pen grid(fw::PS_SOLID, 1, kGridColour);
    fw::ClientDC dc(this);
    dc.SelectObject(&board);
    dc.SelectObject(&grid);

    const int right = CELL_SIZE * m_nWidth;
    const int bottom = CELL_SIZE * m_nHeight;
    dc.Rectangle(0, 0, right, bottom);
    for (int i = 0; i <= m_nWidth; ++i) {
        dc.MoveTo(CELL_SIZE * i, 0);
        dc.LineTo(CELL_SIZE * i, bottom);
    }
    for (int j = 0; j <= m_nHeight; ++j) {
        dc.MoveTo(0, CELL_SIZE * j);
        dc.LineTo(right, CELL_SIZE * j);
    }
    dc.SelectObject(static_cast<const fw::Pen*>(nullptr));
    dc.SelectObject(static_cast<const fw::Brush*>(nullptr));
}

void CCorvastinView::DrawBlocks()
{
    const fw::Brush brushes[] = {
        fw::Brush(kPlayerColours[0]),
        fw::Brush(kPlayerColours[1]),
        fw::Brush(kPlayerColours[2]),
    };
    // No pen is selected: the context's initial black pen outlines blocks.
    fw::ClientDC dc(this);
    for (int i = 0; i < m_nWidth; ++i) {
        for (int j = 0; j < m_nHeight; ++j) {
            const int code = m_board[i][j];
            if (code < 0 || code > 2)
                continue;
            dc.SelectObject(&brushes[code]);
            dc.Rectangle(CELL_SIZE * i + 1, CELL_SIZE * j + 1, CELL_SIZE * i + CELL_SIZE,
                         CELL_SIZE * j + CELL_SIZE);
        }
    }
    dc.SelectObject(static_cast<const fw::Brush*>(nullptr));
}

void CCorvastinView::OnLButtonDown(unsigned flags, QPoint point)
{
    const int x = point.x();
    const int y = point.y();
    if (TryPlace(x, y, true)) {
        DrawBlocks();
        // A line completed on the board's last pixel column or row ends the
        // game like any other: leaving it unreported would be plainly wrong.
        if (CheckFour(x / CELL_SIZE, y / CELL_SIZE))
            EndGame();
        // After EndGame this is the new game's first increase: it opens at 4.
        ++g_nTurn;
    }
    View::OnLButtonDown(flags, point);
}

void CCorvastinView::OnFileNew()
{
    ClearBoard();
    DrawBlocks();
    DrawGrid();
    // The board is empty on the screen before the dialog opens over it.
    Cshokisetei dialog;
    dialog.DoModal();
    // A new game begins however the dialog closed; it decides only the
    // player count.
    g_nTurn = 3;
    SetPlayersFromOpponent(dialog.m_nOpponent2);
}

void CCorvastinView::EndGame()
{
    // The completed line is on the screen behind the message.
    fw::MessageBox(QStringLiteral("終了"), fw::MB_OK, 0);
    DrawGrid();
    ClearBoard();
    DrawBlocks();
    OnFileNew();
}

bool CCorvastinView::OnCmdMsg(unsigned id, bool run)
{
    static constexpr fw::CommandEntry<CCorvastinView> table[] = {
        {fw::ID_FILE_NEW, &CCorvastinView::OnFileNew},
    };
    return fw::Dispatch(*this, table, id, run) || View::OnCmdMsg(id, run);
}

#include "moc_corvastin_view.cpp"

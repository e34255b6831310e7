#include "view/corvastin_view.h"

#include "framework/core/constants.h"
#include "framework/dialogs/message_box.h"
#include "framework/drawing/drawing.h"
#include "game/turn.h"
#include "view/board_accessible.h"
#include "view/shokisetei.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr QRgb kBoardColour = fw::RGB(255, 255, 255);
constexpr QRgb kGridColour = fw::RGB(200, 200, 200);
// Indexed by player code.
constexpr QRgb kPlayerColours[] = {
    fw::RGB(0, 255, 255),   // cyan
    fw::RGB(255, 255, 0),   // yellow
    fw::RGB(255, 125, 125), // light red
};

constexpr int kMiddleColumn = BOARD_COLUMNS / 2;

// The cursor around the cell whose top left corner is `corner`: the
// player's colour between two black rings, so that it shows on the white
// board and on any block, whoever's turn it is. It reaches two pixels past
// the cell's grid lines, over the edges of the blocks beside it, so that it
// is larger than any block and never taken for one.
fw::Overlay CursorOutline(QPoint corner, QRgb colour)
{
    const QRect cell(corner - QPoint(2, 2), QSize(CELL_SIZE + 5, CELL_SIZE + 5));
    return {
        {cell, 5, fw::RGB(0, 0, 0)},
        {cell.adjusted(1, 1, -1, -1), 3, colour},
    };
}

} // namespace

FW_IMPLEMENT_DYNCREATE(CCorvastinView, View)

CCorvastinView::CCorvastinView()
{
    // The keys play the board: it takes the focus when clicked or tabbed to.
    setFocusPolicy(Qt::StrongFocus);
    accessible_board::Install();
}

CCorvastinView::~CCorvastinView() = default;

void CCorvastinView::OnDraw(fw::DC*)
{
    if (GetDocument() == nullptr)
        return;
    SetBoardSize();
    DrawGrid();
    DrawBlocks();
}

QSize CCorvastinView::ContentSize() const
{
    return {CELL_SIZE * BOARD_COLUMNS, CELL_SIZE * BOARD_ROWS};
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
            if (!IsPlayerBlock(code))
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
    PlaceAt(point);
    View::OnLButtonDown(flags, point);
}

void CCorvastinView::PlaceAt(QPoint point)
{
    const int x = point.x();
    const int y = point.y();
    const accessible_board::CellsSeen before = accessible_board::Snapshot(*this);
    if (!TryPlace(x, y, true))
        return;
    const int player = CurrentPlayer();
    accessible_board::CellsChanged(*this, before);
    DrawBlocks();
    // A line completed on the board's last pixel column or row ends the
    // game like any other: leaving it unreported would be plainly wrong.
    const bool won = CheckFour(x / CELL_SIZE, y / CELL_SIZE);
    if (won) {
        // The box says where the winning block went and who won, in one:
        // a screen reader drops what was told just before a window opens.
        m_nWinner = CurrentPlayer();
        m_winningBlock = QPoint(x / CELL_SIZE, y / CELL_SIZE);
        EndGame();
    }
    // After EndGame this is the new game's first increase: it opens at 4.
    ++g_nTurn;
    if (!won)
        accessible_board::Placed(*this, x / CELL_SIZE, y / CELL_SIZE, player);
}

void CCorvastinView::OnFileNew()
{
    SetCursor(-1);
    m_nWinner = -1;
    ClearCells();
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
    fw::MessageBox(QStringLiteral("終了"), fw::MB_OK, accessible_board::EndWords(*this));
    DrawGrid();
    ClearCells();
    DrawBlocks();
    OnFileNew();
}

bool CCorvastinView::OnCmdMsg(unsigned id, bool run)
{
    static constexpr fw::CommandEntry<CCorvastinView> table[] = {
        {fw::ID_FILE_NEW, &CCorvastinView::OnFileNew},
    };
    if (run && fw::Dispatch(*this, table, id, false)) {
        Serve([this, id] { fw::Dispatch(*this, table, id, true); });
        return true;
    }
    return fw::Dispatch(*this, table, id, run) || View::OnCmdMsg(id, run);
}

void CCorvastinView::Serve(std::function<void()> handler)
{
    if (m_nHandling > 0) {
        m_deferred.push_back(std::move(handler));
        return;
    }
    const QString state = accessible_board::StateWords(*this);
    ++m_nHandling;
    handler();
    while (!m_deferred.empty()) {
        std::function<void()> next = std::move(m_deferred.front());
        m_deferred.erase(m_deferred.begin());
        next();
    }
    --m_nHandling;
    // The turn or the winner told once, as they stand when all is done: a
    // game begun by a won game's end passes through the command's opening
    // turn to its own, and a screen reader would hear the first.
    if (accessible_board::StateWords(*this) != state)
        accessible_board::StateChanged(*this);
}

void CCorvastinView::ClearCells()
{
    const accessible_board::CellsSeen before = accessible_board::Snapshot(*this);
    ClearBoard();
    accessible_board::CellsChanged(*this, before);
}

void CCorvastinView::SetCursor(int column, bool tell)
{
    m_nCursorColumn = column;
    m_nReviewRow = -1;
    QPoint cell(-1, -1);
    if (column >= 0) {
        // The cell a click would fill, by the rules themselves; a full
        // column has none and shows its top cell.
        cell = QPoint(column, 0);
        for (int row = m_nHeight - 1; row >= 0; --row) {
            if (TryPlace(CELL_SIZE * column + CELL_SIZE / 2, CELL_SIZE * row + CELL_SIZE / 2, false)) {
                cell.setY(row);
                break;
            }
        }
        const fw::Overlay outline = CursorOutline(cell * CELL_SIZE, kPlayerColours[CurrentPlayer()]);
        // Where the view is smaller than the board, it follows the cursor.
        EnsureVisible(fw::OverlayRegion(outline).boundingRect());
        SetOverlay(outline);
    } else {
        SetOverlay({});
    }
    if (cell != m_cursorCell) {
        m_cursorCell = cell;
        if (tell)
            accessible_board::CursorMoved(*this);
    }
}

void CCorvastinView::keyPressEvent(QKeyEvent* event)
{
    // With a modifier held a key is an accelerator's, or nobody's.
    constexpr Qt::KeyboardModifiers held =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    static constexpr int kBoardKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,    Qt::Key_Down,
                                         Qt::Key_Home, Qt::Key_End,   Qt::Key_Space, Qt::Key_Return,
                                         Qt::Key_Enter};
    if ((event->modifiers() & held) != 0 || std::find(std::begin(kBoardKeys), std::end(kBoardKeys), event->key())
                                                == std::end(kBoardKeys)) {
        View::keyPressEvent(event);
        return;
    }
    event->accept();
    Serve([this, key = event->key(), repeat = event->isAutoRepeat()] { BoardKey(key, repeat); });
}

void CCorvastinView::BoardKey(int key, bool autoRepeat)
{
    const bool shown = m_nCursorColumn >= 0;
    switch (key) {
    case Qt::Key_Left:
        if (shown && m_nCursorColumn == 0)
            accessible_board::AtEdge(*this, accessible_board::Edge::Left);
        else
            SetCursor(shown ? m_nCursorColumn - 1 : kMiddleColumn);
        break;
    case Qt::Key_Right:
        if (shown && m_nCursorColumn == m_nWidth - 1)
            accessible_board::AtEdge(*this, accessible_board::Edge::Right);
        else
            SetCursor(shown ? m_nCursorColumn + 1 : kMiddleColumn);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Along the cursor's column; with no cursor shown there is none,
        // and the board stays as it looks.
        if (shown)
            Review(key == Qt::Key_Up ? -1 : 1);
        else
            accessible_board::NoColumn(*this);
        break;
    case Qt::Key_Home:
        SetCursor(0);
        break;
    case Qt::Key_End:
        SetCursor(m_nWidth - 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A key held down is one click, not a row of them.
        if (autoRepeat)
            break;
        if (!shown) {
            SetCursor(kMiddleColumn);
            break;
        }
        if (const QPoint centre = m_cursorCell * CELL_SIZE + QPoint(CELL_SIZE / 2, CELL_SIZE / 2);
            TryPlace(centre.x(), centre.y(), false)) {
            PlaceAt(centre);
        } else {
            accessible_board::Refused(*this, m_nCursorColumn);
            break;
        }
        // Up the column, in the next player's colour; a new game hid it.
        // The placement has told what there is to tell.
        if (m_nCursorColumn >= 0)
            SetCursor(m_nCursorColumn, false);
        break;
    default:
        break;
    }
}

void CCorvastinView::Review(int step)
{
    const int from = m_nReviewRow >= 0 ? m_nReviewRow : m_cursorCell.y();
    const int to = from + step;
    if (to < 0 || to >= m_nHeight) {
        accessible_board::AtEdge(*this, step < 0 ? accessible_board::Edge::Top : accessible_board::Edge::Bottom,
                             from);
        return;
    }
    m_nReviewRow = to;
    accessible_board::Reviewed(*this, QPoint(m_nCursorColumn, to));
}

bool CCorvastinView::focusNextPrevChild(bool next)
{
    const bool found = View::focusNextPrevChild(next);
    if (hasFocus())
        accessible_board::TabbedTo(*this);
    return found;
}

void CCorvastinView::mousePressEvent(QMouseEvent* event)
{
    // A copy: the press may be served after this call has returned.
    std::shared_ptr<QMouseEvent> press(static_cast<QMouseEvent*>(event->clone()));
    Serve([this, press] {
        SetCursor(-1);
        View::mousePressEvent(press.get());
    });
}

#include "moc_corvastin_view.cpp"

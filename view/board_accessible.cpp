#include "view/board_accessible.h"

#include "framework/core/own_accessible.h"
#include "framework/core/spoken_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <utility>

namespace accessible_board {

namespace {

constexpr int kCells = BOARD_COLUMNS * BOARD_ROWS;

// Plain words, as a Japanese reader says a colour; "空き" rather than "空",
// which a speech synthesiser may read as "sky".
const char* const kEmptyWords = "空き";
const char* const kPlayerWords[] = {"シアン", "黄色", "薄い赤"};

using fw::Spoken;

// The words for what a cell holds: a player's colour, or empty.
QString ContentWords(int code)
{
    return QString::fromUtf8(IsPlayerBlock(code) ? kPlayerWords[code] : kEmptyWords);
}

// The turn, or the winner, in words.
QString StateText(const BoardShown& view)
{
    if (view.Winner() >= 0)
        return QStringLiteral("%1の勝ち").arg(ContentWords(view.Winner()));
    return QStringLiteral("%1人対戦 %2の番").arg(view.PlayerCount()).arg(ContentWords(view.Turn()));
}

// "盤面"'s description: the turn, or the winner.
QString Description(const BoardShown& view)
{
    return Spoken(StateText(view));
}

// A cell by its place, "14列 25行".
QString Place(int column, int row)
{
    return QStringLiteral("%1列 %2行").arg(column + 1).arg(row + 1);
}

class BoardInterface;

// What the board's cells and its news have in common: a cell of the
// board's table with no object of its own, over one cell of the board.
class BoardCell : public fw::AccessibleLeaf, public QAccessibleTableCellInterface {
public:
    BoardCell(BoardInterface* board, QPoint cell) : m_board(board), m_cell(cell) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override { return table(); }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                    : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

protected:
    // Whether the focus is on it while the board has the keyboard.
    virtual bool HasTheFocus() const = 0;

    BoardInterface* m_board;
    QPoint m_cell; // column, row
};

// What the board tells: a cell of the table's own, outside its rows and
// columns, that takes the focus with the words as its name. It covers the
// cell it is about.
class NewsInterface : public BoardCell {
public:
    NewsInterface(BoardInterface* board, QString words, QPoint cell)
        : BoardCell(board, cell), m_words(std::move(words))
    {
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? m_words : QString();
    }
    // In the table, but in none of its rows or columns.
    int columnIndex() const override { return -1; }
    int rowIndex() const override { return -1; }
    QAccessibleInterface* parent() const override;

private:
    bool HasTheFocus() const override;

    QString m_words;
};

// One cell: no object of its own, only its place in the board's table.
class CellInterface : public BoardCell {
public:
    CellInterface(BoardInterface* board, int column, int row) : BoardCell(board, QPoint(column, row)) {}

    QString text(QAccessible::Text t) const override;
    int columnIndex() const override { return m_cell.x(); }
    int rowIndex() const override { return m_cell.y(); }

private:
    bool HasTheFocus() const override;
};

class BoardInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit BoardInterface(BoardShown* view) : QAccessibleWidget(&view->BoardWidget(), QAccessible::Table), m_view(view)
    {
    }

    ~BoardInterface() override
    {
        for (QAccessible::Id id : m_cells)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        if (m_news != 0)
            QAccessible::deleteAccessibleInterface(m_news);
    }

    // The news of the moment, in place of the one before; null when the
    // board has none.
    QAccessibleInterface* News() const
    {
        return m_news != 0 ? QAccessible::accessibleInterface(m_news) : nullptr;
    }
    QAccessibleInterface* Tell(const QString& words, QPoint cell)
    {
        const QAccessible::Id previous = m_news;
        m_news = QAccessible::registerAccessibleInterface(new NewsInterface(this, words, cell));
        if (previous != 0)
            QAccessible::deleteAccessibleInterface(previous);
        return News();
    }

    BoardShown* View() const { return m_view; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return Spoken(QStringLiteral("盤面"));
        case QAccessible::Description:
            return Description(*View());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return kCells; }
    // The news, a child past the cells: the table counts it in none of
    // its rows and columns, nor among the children it lists, as a table
    // that manages its descendants may.
    QAccessibleInterface* child(int index) const override
    {
        if (index == kCells)
            return News();
        if (index < 0 || index >= kCells)
            return nullptr;
        return cellAt(index / BOARD_COLUMNS, index % BOARD_COLUMNS);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        if (m_news != 0 && id == m_news)
            return kCells;
        for (int i = 0; i < kCells; ++i)
            if (m_cells[i] != 0 && m_cells[i] == id)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y)) + View()->ShownOrigin();
        if (at.x() < 0 || at.y() < 0 || at.x() >= BOARD_COLUMNS * CELL_SIZE
            || at.y() >= BOARD_ROWS * CELL_SIZE)
            return nullptr;
        return cellAt(at.y() / CELL_SIZE, at.x() / CELL_SIZE);
    }
    QAccessibleInterface* focusChild() const override
    {
        const QPoint cell = View()->CursorCell();
        return cell.x() >= 0 ? cellAt(cell.y(), cell.x()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override
    {
        return QStringLiteral("%1列").arg(column + 1);
    }
    QString rowDescription(int row) const override { return QStringLiteral("%1行").arg(row + 1); }
    int columnCount() const override { return BOARD_COLUMNS; }
    int rowCount() const override { return BOARD_ROWS; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= BOARD_ROWS || column < 0 || column >= BOARD_COLUMNS)
            return nullptr;
        QAccessible::Id& id = m_cells[row * BOARD_COLUMNS + column];
        if (id == 0) {
            auto* board = const_cast<BoardInterface*>(this);
            id = QAccessible::registerAccessibleInterface(new CellInterface(board, column, row));
        }
        return QAccessible::accessibleInterface(id);
    }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // The cells' interfaces as Qt registered them, 0 for none made yet.
    mutable std::array<QAccessible::Id, kCells> m_cells{};
    QAccessible::Id m_news = 0;
    BoardShown* m_view;
};

bool BoardCell::isValid() const
{
    return m_board->isValid();
}

QWindow* BoardCell::window() const
{
    return m_board->window();
}

QAccessibleInterface* BoardCell::table() const
{
    return m_board;
}

QRect BoardCell::rect() const
{
    const BoardShown* view = m_board->View();
    // What is told of no cell (the cursor hidden) covers the board.
    const bool none = m_cell.x() < 0;
    const QPoint corner = none ? QPoint(0, 0) : m_cell * CELL_SIZE;
    const QSize size = none ? QSize(BOARD_COLUMNS * CELL_SIZE, BOARD_ROWS * CELL_SIZE) : QSize(CELL_SIZE, CELL_SIZE);
    return QRect(view->BoardWidget().mapToGlobal(corner - view->ShownOrigin()), size);
}

QAccessible::State BoardCell::state() const
{
    QAccessible::State state;
    const QWidget& widget = m_board->View()->BoardWidget();
    state.focusable = true;
    state.invisible = !widget.isVisible();
    state.focused = widget.hasFocus() && HasTheFocus();
    return state;
}

bool NewsInterface::HasTheFocus() const
{
    return m_board->News() == this;
}

QAccessibleInterface* NewsInterface::parent() const
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Inside the cell it is about, which does not list it among its
    // children: a screen reader's table commands (Orca's) then start from
    // that cell. Qt's bridge tells a cell's own row and column from 6.8 on,
    // and this one still has none; before, a screen reader works them out
    // from its place in the table, which inside a cell would be that cell's,
    // and it would read the cell's whole row at every change of row.
    if (m_cell.x() >= 0)
        return m_board->cellAt(m_cell.y(), m_cell.x());
#endif
    return table();
}

QString CellInterface::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QString();
    return Spoken(QStringLiteral("%1 %2").arg(Place(m_cell.x(), m_cell.y()),
                                              ContentWords(m_board->View()->CellCode(m_cell.x(), m_cell.y()))));
}

bool CellInterface::HasTheFocus() const
{
    return m_board->View()->CursorCell() == m_cell;
}

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    (void)className;
    // Asked for the most derived class first: the view's own.
    auto* view = object != nullptr && object->isWidgetType() ? dynamic_cast<BoardShown*>(object) : nullptr;
    return view != nullptr ? new BoardInterface(view) : nullptr;
}

// The board's table interface while someone listens; null otherwise.
QAccessibleTableInterface* Table(BoardShown& view)
{
    if (!QAccessible::isActive())
        return nullptr;
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&view.BoardWidget());
    return board != nullptr ? board->tableInterface() : nullptr;
}

// Tells `words` about `cell`, while someone listens and the board has the
// keyboard: the focus goes to them.
void Tell(BoardShown& view, const QString& words, QPoint cell)
{
    if (!QAccessible::isActive() || !view.BoardWidget().hasFocus())
        return;
    auto* board = dynamic_cast<BoardInterface*>(QAccessible::queryAccessibleInterface(&view.BoardWidget()));
    if (board == nullptr)
        return;
    QAccessibleEvent event(board->Tell(Spoken(words), cell), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void Install()
{
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    (void)installed;
}

CellsSeen Snapshot(const BoardShown& view)
{
    if (!QAccessible::isActive())
        return std::nullopt;
    CellsSeen cells(std::in_place);
    for (int row = 0; row < BOARD_ROWS; ++row)
        for (int column = 0; column < BOARD_COLUMNS; ++column)
            (*cells)[row * BOARD_COLUMNS + column] = view.CellCode(column, row);
    return cells;
}

void CellsChanged(BoardShown& view, const CellsSeen& before)
{
    QAccessibleTableInterface* table = Table(view);
    if (table == nullptr || !before)
        return;
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int column = 0; column < BOARD_COLUMNS; ++column) {
            if ((*before)[row * BOARD_COLUMNS + column] == view.CellCode(column, row))
                continue;
            QAccessibleEvent event(table->cellAt(row, column), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void CursorMoved(BoardShown& view)
{
    const QPoint cell = view.CursorCell();
    if (cell.x() < 0)
        return;
    // A full column shows its top cell, which takes nothing.
    const bool full = IsPlayerBlock(view.CellCode(cell.x(), cell.y()));
    Tell(view, full ? QStringLiteral("%1列 満杯").arg(cell.x() + 1) : Place(cell.x(), cell.y()), cell);
}

void Placed(BoardShown& view, int column, int row, int player)
{
    const QString outcome = view.Winner() >= 0 ? QStringLiteral("%1の勝ち").arg(ContentWords(view.Winner()))
                                               : QStringLiteral("%1の番").arg(ContentWords(view.Turn()));
    Tell(view, QStringLiteral("%1に%2 %3").arg(Place(column, row), ContentWords(player), outcome),
         QPoint(column, row));
}

void Refused(BoardShown& view, int column)
{
    Tell(view, QStringLiteral("%1列には置けません").arg(column + 1), view.CursorCell());
}

void Reviewed(BoardShown& view, QPoint cell)
{
    Tell(view, QStringLiteral("%1 %2").arg(Place(cell.x(), cell.y()), ContentWords(view.CellCode(cell.x(), cell.y()))),
         cell);
}

void AtEdge(BoardShown& view, Edge edge, int row)
{
    const QPoint cursor = view.CursorCell();
    if (cursor.x() < 0)
        return;
    switch (edge) {
    case Edge::Left:
        Tell(view, QStringLiteral("%1列 左端").arg(cursor.x() + 1), cursor);
        break;
    case Edge::Right:
        Tell(view, QStringLiteral("%1列 右端").arg(cursor.x() + 1), cursor);
        break;
    case Edge::Top:
    case Edge::Bottom: {
        const QPoint cell(cursor.x(), row >= 0 ? row : cursor.y());
        Tell(view, QStringLiteral("%1 %2").arg(Place(cell.x(), cell.y()), edge == Edge::Top ? QStringLiteral("上端") : QStringLiteral("下端")),
             cell);
        break;
    }
    }
}

void TabbedTo(BoardShown& view)
{
    const QPoint cursor = view.CursorCell();
    Tell(view, cursor.x() < 0 ? StateText(view) : QStringLiteral("%1 %2").arg(StateText(view), Place(cursor.x(), cursor.y())),
         cursor);
}

void NoColumn(BoardShown& view)
{
    Tell(view, QStringLiteral("左右キーで列を選んでください"), view.CursorCell());
}

QString StateWords(const BoardShown& view)
{
    return Description(view);
}

void StateChanged(BoardShown& view)
{
    if (!QAccessible::isActive() || view.BoardWidget().hasFocus())
        return;
    QAccessibleEvent event(&view.BoardWidget(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QString EndWords(const BoardShown& view)
{
    const QPoint block = view.WinningBlock();
    if (view.Winner() < 0 || block.x() < 0)
        return QStringLiteral("終了 %1").arg(Description(view));
    return Spoken(QStringLiteral("終了 %1に%2 %3の勝ち")
                      .arg(Place(block.x(), block.y()), ContentWords(view.Winner()), ContentWords(view.Winner())));
}

} // namespace accessible_board

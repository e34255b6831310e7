#pragma once

// The board of the bare Qt programs of the benchmarks (baseline_window,
// bare_dialogs), painted so that the harness finds it as it finds the
// program's: a white 500 x 500 board with the program's grey grid and a
// yellow block in each filled cell. Cells count from the top left, 20
// pixels a side. A press fills the cell under it, if it is empty; what
// follows (how it is repainted, the end of a game) is each program's own.

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstddef>
#include <set>
#include <utility>

// The block that ends a game, as a win does in the program.
constexpr std::size_t kLastBlock = 7;

class BareBoard : public QWidget {
public:
    BareBoard() { setFixedSize(500, 500); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(200, 200, 200));
        for (int i = 0; i < 500; i += 20) {
            painter.drawLine(i, 0, i, 499);
            painter.drawLine(0, i, 499, i);
        }
        for (const auto& [col, row] : m_filled)
            painter.fillRect(20 * col + 1, 20 * row + 1, 19, 19, Qt::yellow);
    }

    // The block of the cell under the press, just filled; empty when the
    // press filled nothing.
    QRect Fill(const QMouseEvent* event)
    {
        const QPoint at = event->position().toPoint();
        const int col = at.x() / 20, row = at.y() / 20;
        if (col >= 25 || row >= 25 || !m_filled.insert({col, row}).second)
            return {};
        return QRect(20 * col + 1, 20 * row + 1, 19, 19);
    }

    std::set<std::pair<int, int>> m_filled; // column, row
};

// The yardstick for the start-up and click figures: the least a Qt Widgets
// program with this program's window furniture costs. A main window with a
// menu bar (two menus), a tool bar with one button, a status bar, and a
// 500 x 500 widget that paints the same white board with its grey grid, so
// the start-up driver can tell "painted" the same way for both programs. A
// press on a cell fills it, as a plain Qt widget does it: an update of the
// cell, painted on the event loop's next turn. The new-game command opens a
// bare QDialog (Esc closes it) after clearing the board, and the seventh
// block of a game brings up a bare QMessageBox, after which the next game's
// dialog opens: the steps of a game as the program has them, in plain Qt.
//
// With --latin the menus and texts are ASCII; by default they are Japanese
// like the program's, so a CJK font is loaded in both.

#include "bare_board.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <cstring>
#include <functional>
#include <set>
#include <utility>

namespace {

class Board : public BareBoard {
public:
    std::function<void()> onGameOver;

    void Clear()
    {
        m_filled.clear();
        update();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QRect block = Fill(event);
        if (block.isEmpty())
            return;
        update(block);
        if (m_filled.size() == kLastBlock && onGameOver)
            QTimer::singleShot(0, this, onGameOver);
    }
};

} // namespace

int main(int argc, char** argv)
{
    bool latin = false;
    for (int i = 1; i < argc; ++i)
        latin = latin || std::strcmp(argv[i], "--latin") == 0;

    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Baseline - Untitled"));

    QMenu* file = window.menuBar()->addMenu(latin ? QStringLiteral("&File")
                                                  : QStringLiteral("ファイル(&F)"));
    QAction* newGame = file->addAction(latin ? QStringLiteral("&New")
                                             : QStringLiteral("新規ゲーム(&N)"));
    newGame->setShortcut(QKeySequence::New);
    file->addAction(latin ? QStringLiteral("E&xit") : QStringLiteral("終了(&X)"),
                    &app, &QApplication::quit);
    window.menuBar()->addMenu(latin ? QStringLiteral("&Help") : QStringLiteral("ヘルプ(&H)"))
        ->addAction(latin ? QStringLiteral("&About") : QStringLiteral("バージョン情報 (&A)"));

    QPixmap button(16, 15);
    button.fill(QColor(192, 192, 192));
    newGame->setIcon(QIcon(button));
    window.addToolBar(QStringLiteral("tools"))->addAction(newGame);
    window.statusBar()->showMessage(latin ? QStringLiteral("Ready") : QStringLiteral("レディ"));

    auto* board = new Board;
    auto startGame = [&window, board] {
        board->Clear();
        QDialog dialog(&window);
        dialog.setWindowTitle(QStringLiteral("Dialog"));
        dialog.exec();
    };
    QObject::connect(newGame, &QAction::triggered, &window, startGame);
    board->onGameOver = [&window, startGame] {
        QMessageBox::information(&window, QStringLiteral("Baseline"), QStringLiteral("終了"));
        startGame();
    };
    window.setCentralWidget(board);
    window.show();
    return app.exec();
}

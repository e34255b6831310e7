// The yardstick for the memory per cycle (bench/memory_cycles.py): the same
// cycles in a bare Qt Widgets program. A main window with the program's two
// menus and a 500 x 500 board; Ctrl+O runs a QFileDialog made and run as
// the framework makes and runs its Open dialog (Qt's own widgets, not the
// desktop's, application modal, on the stack); the help menu's item runs a
// QMessageBox; Ctrl+N runs a bare QDialog (Esc closes it), and the seventh
// block after it a QMessageBox and then the next game's QDialog, as a win
// does in the program.

#include "bare_board.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <set>
#include <utility>

namespace {

void RunDialog(QWidget* owner)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Dialog"));
    dialog.resize(200, 100);
    dialog.exec();
}

void RunBox(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Corvastin"), text, QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

class Board : public BareBoard {
public:
    void NewGame()
    {
        m_filled.clear();
        repaint();
        RunDialog(window());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QRect block = Fill(event);
        if (block.isEmpty())
            return;
        repaint(block);
        if (m_filled.size() == kLastBlock) {
            RunBox(window(), QStringLiteral("終了"));
            NewGame();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvastin - Untitled"));
    auto* board = new Board;
    window.setCentralWidget(board);

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* newGame = file->addAction(QStringLiteral("新規ゲーム(&N)"));
    newGame->setShortcut(QKeySequence::New);
    QObject::connect(newGame, &QAction::triggered, board, &Board::NewGame);
    QAction* open = file->addAction(QStringLiteral("開く(&O)"));
    open->setShortcut(QKeySequence::Open);
    QObject::connect(open, &QAction::triggered, &window, [&window] {
        QFileDialog dialog(&window, QStringLiteral("Open"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("All Files (*)"));
        dialog.exec();
    });
    file->addAction(QStringLiteral("終了(&X)"), &app, &QApplication::quit);
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addAction(QStringLiteral("バージョン情報 (&A)"), &window,
                    [&window] { RunBox(&window, QStringLiteral("バージョン情報 Corvastin")); });

    window.show();
    return app.exec();
}

#pragma once

// Acting on modal windows that a handler under test opens and waits in,
// with the events a person would cause: clicks and keys go through the
// window system's path (QWindow), so modality and focus apply as they do
// for a real user.
//
//     test::OnNextModal([](QWidget* modal) { test::PressKey(modal, Qt::Key_Escape); });
//     QTest::mouseClick(view, Qt::LeftButton, {}, {10, 490}); // opens it
//
// The action is scheduled before the call that blocks; it runs once the
// modal window is up. A test whose modal window does not come up within the
// timeout fails instead of waiting forever, and so does one whose window is
// still open that long after its action began: the helper then closes it
// (and any window open over it) so that the blocked call returns. A window
// that comes up after the timeout is closed too, so that the test ends with
// its failure rather than at the test runner's limit with nothing said.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QListWidget;
class QPoint;
class QWidget;

namespace test {

// How long a modal window may take to come up, or to close after its
// action: a deadline for failing, not a wait. A loaded machine can take
// seconds to show a program's first window (a nested compositor drawing in
// software, say).
constexpr int kModalDeadlineMs = 20000;

// Runs `action` with the next active modal window other than `notThis`
// (for a window that opens over one already open).
void OnNextModal(std::function<void(QWidget* modal)> action, int timeoutMs = kModalDeadlineMs,
                 const QWidget* notThis = nullptr);
// Runs `action` with the first active modal window that `match` accepts.
void OnModal(std::function<bool(QWidget* modal)> match, std::function<void(QWidget* modal)> action,
             int timeoutMs = kModalDeadlineMs);

// Key press and release, delivered to the focus widget of `widget`'s window.
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Left click (or the real double-click sequence: press, release,
// double-click, release) at `pos` in `widget`, by default its centre, with
// the keys `modifiers` held.
void Click(QWidget* widget);
void Click(QWidget* widget, const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClick(QWidget* widget, const QPoint& pos);
// The pointer moved to `pos` in `widget`. Like the clicks, through the
// widget's window, as the window system delivers it: a popup menu follows
// only such a pointer in every Qt (6.8 ignores moves sent to the widget).
void MoveTo(QWidget* widget, const QPoint& pos);

// `text` without its mnemonic marks ("&&" stays as "&").
QString WithoutMnemonic(QString text);

// Clicks the visible button of `window` whose text, mnemonic marks removed,
// is `text`; fails the test when there is none.
void ClickButton(QWidget* window, const QString& text);
// Clicks (or double-clicks) the middle of entry `row` of `list`.
void ClickListEntry(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClickListEntry(QListWidget* list, int row);

// What the window manager's close box does.
void CloseWindow(QWidget* window);

// The texts of a message box, or of every label of a window.
QString WindowText(QWidget* window);

struct MessageBoxInfo {
    bool isMessageBox = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // texts, mnemonic marks removed, in the box's order
};
MessageBoxInfo ReadMessageBox(QWidget* window);

} // namespace test

#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace test {

namespace {

using Action = std::shared_ptr<std::function<void(QWidget*)>>;

// Closes the top modal window until `target` is gone: windows opened over
// it first, since its own loop cannot end while theirs runs.
void CloseStuck(QPointer<QWidget> target)
{
    if (target == nullptr || !target->isVisible())
        return;
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr)
        top = target;
    // For a dialog, done ends a blocked exec with the Rejected result; other windows only have
    // close.
    if (auto* dialog = qobject_cast<QDialog*>(top))
        dialog->done(QDialog::Rejected);
    else
        top->close();
    // Each round closes one window, and its loop can end only after this call returns. With a
    // message box over a dialog, the first round closes the box and the next, 50 ms later, the
    // dialog.
    QTimer::singleShot(50, qApp, [target] { CloseStuck(target); });
}

// The active modal window if it is up and `match` accepts it, else null.
QWidget* MatchingModal(const std::function<bool(QWidget*)>& match)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal->isVisible() && match(modal) ? modal : nullptr;
}

// Closes the matching modal window that comes up after its action's
// deadline, so that the call blocked in it returns.
void CloseLate(std::function<bool(QWidget*)> match)
{
    if (QWidget* modal = MatchingModal(match)) {
        CloseStuck(modal);
        return;
    }
    QTimer::singleShot(10, qApp, [match] { CloseLate(match); });
}

void Poll(Action action, std::function<bool(QWidget*)> match, QElapsedTimer started, int timeoutMs)
{
    if (QWidget* modal = MatchingModal(match)) {
        QPointer<QWidget> guard(modal);
        // The fallback lives on the application: it must fire even when the
        // action leaves the window open and returns.
        QTimer::singleShot(timeoutMs, qApp, [guard] {
            if (guard != nullptr && guard->isVisible()) {
                ADD_FAILURE() << "a modal window was still open after its action: "
                              << guard->windowTitle().toStdString();
                CloseStuck(guard);
            }
        });
        // The action runs with the window as context: should the window
        // close on its own, the action goes with it rather than into the
        // next window.
        QTimer::singleShot(0, modal, [action, guard] {
            if (guard != nullptr)
                (*action)(guard);
        });
        return;
    }
    if (started.elapsed() > timeoutMs) {
        ADD_FAILURE() << "no matching modal window came up";
        CloseLate(match);
        return;
    }
    QTimer::singleShot(10, qApp, [=] { Poll(action, match, started, timeoutMs); });
}

QWindow* HandleOf(QWidget* widget)
{
    QWidget* window = widget->window();
    return window->windowHandle();
}

} // namespace

QString WithoutMnemonic(QString text)
{
    // Doubled marks are parked as \x01 so that removing single ones spares them: "&Save && E&xit"
    // becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

void OnModal(std::function<bool(QWidget* modal)> match, std::function<void(QWidget* modal)> action,
             int timeoutMs)
{
    // Every queued poll copies its captures; sharing the action keeps one object, with one state,
    // across all of them.
    auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(action));
    QElapsedTimer started;
    started.start();
    QTimer::singleShot(0, qApp, [=] { Poll(shared, match, started, timeoutMs); });
}

void OnNextModal(std::function<void(QWidget* modal)> action, int timeoutMs, const QWidget* notThis)
{
    // Once the excluded window is gone, any modal window is another one.
    QPointer<const QWidget> excluded(notThis);
    OnModal([excluded](QWidget* modal) { return excluded == nullptr || modal != excluded.data(); },
            std::move(action), timeoutMs);
}

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Through the handle, Qt itself picks the receiving widget. A window without a handle gets the
    // key directly, at its focus widget if it has one.
    if (QWindow* handle = HandleOf(widget)) {
        QTest::keyClick(handle, key, modifiers);
        return;
    }
    QWidget* target = widget->focusWidget() != nullptr ? widget->focusWidget() : widget;
    QTest::keyClick(target, key, modifiers);
}

void Click(QWidget* widget)
{
    Click(widget, widget->rect().center());
}

void Click(QWidget* widget, const QPoint& pos, Qt::KeyboardModifiers modifiers)
{
    QWindow* handle = HandleOf(widget);
    // A fatal assertion only returns from this function; the calling test carries on after it.
    ASSERT_NE(handle, nullptr) << "the widget's window is not shown";
    QTest::mouseClick(handle, Qt::LeftButton, modifiers, widget->mapTo(widget->window(), pos));
}

void DoubleClick(QWidget* widget, const QPoint& pos)
{
    QWindow* handle = HandleOf(widget);
    ASSERT_NE(handle, nullptr) << "the widget's window is not shown";
    QTest::mouseDClick(handle, Qt::LeftButton, {}, widget->mapTo(widget->window(), pos));
}

void MoveTo(QWidget* widget, const QPoint& pos)
{
    QWindow* handle = HandleOf(widget);
    ASSERT_NE(handle, nullptr) << "the widget's window is not shown";
    QTest::mouseMove(handle, widget->mapTo(widget->window(), pos));
}

void ClickButton(QWidget* window, const QString& text)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // The first match in findChildren order wins when two visible buttons share a text.
        if (button->isVisible() && WithoutMnemonic(button->text()) == text) {
            Click(button);
            return;
        }
    }
    ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in "
                  << window->windowTitle().toStdString();
}

void ClickListEntry(QListWidget* list, int row, Qt::KeyboardModifiers modifiers)
{
    ASSERT_NE(list->item(row), nullptr) << "no entry " << row;
    // visualItemRect gives viewport coordinates, so the click is aimed at the viewport and not at
    // the list, whose frame would shift it.
    Click(list->viewport(), list->visualItemRect(list->item(row)).center(), modifiers);
}

void DoubleClickListEntry(QListWidget* list, int row)
{
    ASSERT_NE(list->item(row), nullptr) << "no entry " << row;
    DoubleClick(list->viewport(), list->visualItemRect(list->item(row)).center());
}

void CloseWindow(QWidget* window)
{
    // QWindow::close goes through the platform window: the same close
    // request the window manager's close box sends.
    if (QWindow* handle = HandleOf(window))
        handle->close();
    else
        window->close();
}

QString WindowText(QWidget* window)
{
    if (auto* box = qobject_cast<QMessageBox*>(window))
        return box->text();
    QString text;
    // Hidden labels count too, and their texts keep any mnemonic marks.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!text.isEmpty())
            text += '\n';
        text += label->text();
    }
    return text;
}

MessageBoxInfo ReadMessageBox(QWidget* window)
{
    MessageBoxInfo info;
    auto* box = qobject_cast<QMessageBox*>(window);
    // Any other window, or null, yields the defaults, with isMessageBox false.
    if (box == nullptr)
        return info;
    info.isMessageBox = true;
    info.caption = box->windowTitle();
    info.text = box->text();
    info.icon = box->icon();
    if (auto* buttons = box->findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : buttons->buttons())
            info.buttons << WithoutMnemonic(button->text());
    }
    return info;
}

} // namespace test

#include "tests/support/modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace test {

namespace {

void Poll(std::shared_ptr<std::function<void(QWidget*)>> action, QElapsedTimer started,
          int timeoutMs)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible()) {
        // Run the action with the window as context: should it close on its
        // own, the action goes with it rather than into the next window.
        QPointer<QWidget> guard(modal);
        QTimer::singleShot(0, modal, [action, guard] {
            if (guard)
                (*action)(guard);
        });
        return;
    }
    if (started.elapsed() > timeoutMs) {
        ADD_FAILURE_AT(__FILE__, __LINE__);
        return;
    }
    QTimer::singleShot(10, qApp, [action, started, timeoutMs] { Poll(action, started, timeoutMs); });
}

} // namespace

void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(action));
    QElapsedTimer started;
    started.start();
    QTimer::singleShot(0, qApp, [shared, started, timeoutMs] { Poll(shared, started, timeoutMs); });
}

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = widget->focusWidget() != nullptr ? widget->focusWidget() : widget;
    QTest::keyClick(target, key, modifiers);
}

QString WindowText(QWidget* window)
{
    if (auto* box = qobject_cast<QMessageBox*>(window))
        return box->text();
    QString text;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!text.isEmpty())
            text += '\n';
        text += label->text();
    }
    return text;
}

} // namespace test

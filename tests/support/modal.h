#pragma once

// Acting on modal windows that a handler under test opens and waits in.
//
//     test::OnNextModal([](QWidget* modal) { ...; test::PressKey(modal, Qt::Key_Escape); });
//     QTest::mouseClick(view, Qt::LeftButton, {}, {10, 490}); // opens it
//
// The action is scheduled before the call that blocks; it runs once the
// modal window is up. A test whose modal window does not come up within the
// timeout fails instead of waiting forever.

#include <QString>
#include <Qt>

#include <functional>

class QWidget;

namespace test {

// Runs `action` with the next modal window as soon as one is active.
void OnNextModal(std::function<void(QWidget* modal)> action, int timeoutMs = 5000);

// Real key press and release on `widget` (or its focus widget).
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The texts of a message box, or of every label of a window.
QString WindowText(QWidget* window);

} // namespace test

#pragma once

// What a widget shows on the screen, as opposed to QWidget::grab(), which
// paints the widget afresh. The screen keeps what the last paint put there,
// so this is the way to see whether drawing reached the screen, and what an
// earlier drawing left behind.

class QImage;
class QWidget;

namespace test {

// The widget's area of its top-level window as last painted, in RGB32.
QImage OnScreen(QWidget* widget);

} // namespace test

/*
 * Grabs a widget's rectangle from its top-level window; the grab is relative to that window, hence
 * the mapping of the origin.
 */
#include "tests/support/screen.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace test {

QImage OnScreen(QWidget* widget)
{
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace test
